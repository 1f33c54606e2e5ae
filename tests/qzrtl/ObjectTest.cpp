/*
 * Checks who frees an object and when: counted references, events that hold their handler, and
 * components that belong to an owner. The last test covers assertion and format errors.
 */
#include "Platform/rtl/Component.h"
#include "support/Testing.h"

namespace qz {
namespace {

struct IProbe : virtual IInterface {};

struct TProbe : TInterfacedObject, IProbe {
  explicit TProbe(int& destroyed) : Destroyed(destroyed) {}
  ~TProbe() override {
    // Takes the count up and back to zero during destruction, which must not start a second one;
    // Destroyed would then pass 1.
    const Ref<TProbe> self = this;
    ++Destroyed;
  }
  int& Destroyed;
};

TEST(Ref, TheLastOneFreesAnObjectFromMakeRefOnce) {
  int destroyed = 0;
  Ref<IProbe> probe = MakeRef<TProbe>(destroyed);
  Ref<TObject> object = probe.As<TObject>();
  probe = nullptr;
  EXPECT_EQ(destroyed, 0);
  EXPECT_THROW(object.As<TComponent>(), EIntfCastError);
  object = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(Ref, NeverFreesAnObjectOnTheStack) {
  int destroyed = 0;
  TProbe probe(destroyed);
  Ref<IProbe>(&probe).reset();
  EXPECT_EQ(destroyed, 0);
}

TEST(Event, AHandlerMayReplaceItself) {
  Event<std::string&> event;
  std::string log;
  event(log);
  event = [&event, text = std::string(100, 'x')](std::string& out) {
    // Drops the handler while it runs, so the event must keep its captures alive until it returns:
    // text is still read on the next line.
    event = nullptr;
    out = text;
  };
  event(log);
  EXPECT_EQ(log.size(), 100u);
  EXPECT_FALSE(event);
  // An event without a handler returns a default value, here false.
  EXPECT_FALSE(Event<bool(int)>()(1));
}

struct TWatcher : TComponent {
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) Removed.push_back(component);
  }
  std::vector<TComponent*> Removed;
};

TEST(Component, AnOwnerFreesWhatItOwnsAndWatchersAreTold) {
  TWatcher watcher;
  auto owner = std::make_unique<TComponent>();
  auto* owned = new TComponent(owner.get());
  owned->SetName("First");
  owned->FreeNotification(&watcher);
  EXPECT_EQ(owner->FindComponent("FIRST"), owned);
  // Names are compared without regard to case, so "first" clashes with "First".
  EXPECT_RAISES(TComponent(owner.get()).SetName("first"), "EComponentError: A component named first already exists");
  owner.reset();
  EXPECT_EQ(watcher.Removed, std::vector{owned});
}

TEST(Exception, AssertionsRaiseAndFormatsAreChecked) {
  EXPECT_RAISES(QZ_ASSERT(1 > 2, Format("%s=%d, %02X%s", "a", -1, 10u, '!')), "EAssertionFailed: a=-1, 0A!");
  EXPECT_THROW(Format("%d %d", 1), EConvertError);
}

}  // namespace
}  // namespace qz
