/*
 * Checks how nodes are picked by index, name or path, from an element, a document or the hook
 * functions, and what each way does when nothing matches. Options given with a call or set on the
 * document decide whether a miss returns null, raises or creates the node.
 */
#include "Documents.h"
#include "common/uQzHooks.h"

namespace qz::test {
namespace {

TEST(DOMSelection, AnElementListTakesPositionsNamesAndPaths) {
  const auto root = Root("<r><p:a>1</p:a><a><b>2</b></a></r>");
  TQzDOMElementList& elements = *root->GetElements();
  EXPECT_EQ(elements.GetElement(0), root->FirstElement());
  EXPECT_EQ(elements.GetItem("A"), root->LastElement());
  EXPECT_EQ(elements.GetItem("p:a"), root->FirstElement());
  EXPECT_EQ(elements.GetItem("."), root.get());
  EXPECT_TRUE(root->GetChildElementValue("a/b") == "2");
  EXPECT_THROW(elements.GetItem("c"), EQzDomNotFound);
  EXPECT_RAISES(elements.GetElement(1.5), "EListError: Invalid idx value");
  EXPECT_EQ(elements.GetItemEx("c", coReturnNil), nullptr);

  // From here a miss creates the whole path. A list made by CreateElementList does not create even
  // when asked to, and returns null.
  root->GetDocument()->SetSelectCheckOption(coCreate);
  EXPECT_EQ(elements.GetItem("c/d")->NodePath(), "/r/c/d");
  EXPECT_EQ(root->CreateElementList("a")->GetItemEx("x", coCreate), nullptr);
}

TEST(DOMSelection, ADocumentSelectsFromItsRoot) {
  const auto document = TQzDOMDocument::CreateFromXML("<r x=''><a/><a/></r>");
  EXPECT_EQ(Names(document->CreateElementList("a", {})), "a a");
  EXPECT_EQ(document->SelectSingleElement("a"), document->GetRootNode()->FirstElement());
  EXPECT_THROW(document->SelectSingleElement("@x"), EInvalidCast);
  EXPECT_RAISES(document->SelectSingleElement(""), "EQzDomNotFound: The specified nodePath is empty!");

  // Without a root a plain selection finds nothing quietly, but soRaise and soCreate both raise.
  document->Clear();
  EXPECT_EQ(document->SelectSingleElement("a"), nullptr);
  EXPECT_EQ(document->CreateElementList("a")->Count(), 0);
  EXPECT_THROW(document->SelectSingleElement("a", {soRaise}), EQzDomNotFound);
  EXPECT_THROW(document->CreateElementList("a", {soCreate}), EQzDomNotFound);
}

TEST(DOMSelection, TheHooksServeCodeThatDoesNotLinkTheDOM) {
  const auto document = QzCreateXMLDoc(R"({"Token": "t", "none": null})");
  EXPECT_TRUE(QzGetXMLDocValue(document, "token") == "t");
  // A null value and a missing one stay distinct: Null against Empty.
  EXPECT_TRUE(QzGetXMLDocValue(document, "none").IsNull());
  EXPECT_TRUE(QzGetXMLDocValue(document, "missing").IsEmpty());
  EXPECT_THROW(QzGetXMLDocValue(MakeRef<TQzDOMElement>(), "a"), EIntfCastError);
}

}  // namespace
}  // namespace qz::test
