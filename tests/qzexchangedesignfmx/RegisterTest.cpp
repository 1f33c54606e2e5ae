/*
 * Registers the design-time classes and then plays the designer's part: it looks up the palette
 * entry, creates the component from it and asks for its editor.
 */
#include "design/uQzRegEWS.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

struct Registration : testing::Test {
  Registration() { fmx::Register(); }
  // Registrations outlive the fixture and a second Register raises, so each test has to undo its
  // own.
  ~Registration() override { UnregisterAllDesignClasses(); }
};

TEST_F(Registration, PutsTheSessionOnePaletteEntryForFmxForms) {
  const auto entries = GetPaletteEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Page, "Harbex");
  EXPECT_EQ(entries[0].ComponentClass, TQzEWSSession::StaticClassInfo());
  EXPECT_EQ(GetClassGroup(TQzEWSSession::StaticClassInfo()), TFmxObject::StaticClassInfo());
  // The group is given to the session alone; the general base class stays without one.
  EXPECT_EQ(GetClassGroup(TComponent::StaticClassInfo()), nullptr);
  EXPECT_THROW(fmx::Register(), EComponentError);
}

TEST_F(Registration, TheSessionsEditorHasTwoInformationalVerbs) {
  // The designer drops a session from the palette, then asks for its context menu.
  const std::unique_ptr<TObject> dropped = GetPaletteEntries().at(0).ComponentClass->CreateInstance();
  auto* session = dynamic_cast<TQzEWSSession*>(dropped.get());
  ASSERT_NE(session, nullptr);
  const auto editor = GetComponentEditor(session);
  ASSERT_NE(dynamic_cast<fmx::TQzEWSSessionEditor*>(editor.get()), nullptr);
  EXPECT_EQ(editor->GetComponent(), session);
  ASSERT_EQ(editor->GetVerbCount(), 2);
  EXPECT_EQ(editor->GetVerb(0), "8.2.3.21");
  EXPECT_EQ(editor->GetVerb(1), "www.harbex.com");
  // Valid indexes are 0 and 1; those just outside give an empty text instead of raising.
  EXPECT_EQ(editor->GetVerb(2), "");
  EXPECT_EQ(editor->GetVerb(-1), "");
  // The verbs only inform, so running them must do no more than not raise.
  for (int verb : {0, 1}) EXPECT_NO_THROW(editor->ExecuteVerb(verb));

  // A component of another class gets the base editor, without verbs.
  TComponent other;
  EXPECT_EQ(GetComponentEditor(&other)->GetVerbCount(), 0);
}

}  // namespace
}  // namespace qz::test
