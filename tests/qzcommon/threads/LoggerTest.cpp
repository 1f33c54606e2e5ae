#include <thread>

#include "Platform/rtl/Text.h"
#include "Platform/rtl/rtti/Value.h"
#include "common/uQzLogger.h"
#include "support/Testing.h"

namespace qz {
namespace {

struct TRecorder : TQzBaseAppender {
  explicit TRecorder(TQzLogger* logger = nullptr, std::string_view name = "") : TQzBaseAppender(logger, name) {}

  void SetConfig(const IQzLogConfigurator& config) override {
    Configured.push_back(config.GetSetting(GetAppenderName(), "URL", ""));
  }
  void CloseAppender() override { Configured.push_back("closed"); }
  void Write(std::string_view sender, std::string_view loggerName, TQzLogLevel level, std::string_view message,
             const TValue* data, TQzLogIndent indent) override {
    Sender = sender;
    Lines.push_back(Format("%s %d %d %s", loggerName, int(level), int(indent), message));
    if (data) Lines.back() += " = " + (data->AsException() ? data->AsException()->ClassName() : data->ToString());
    OnWrite();
  }

  static inline std::vector<std::string> Configured;
  std::vector<std::string> Lines;
  std::string Sender;
  Event<> OnWrite;
};

TEST(Logger, ChildrenInheritLevelAndAppenders) {
  TQzLogger* shop = Logger().GetLogger("Shop");
  TQzLogger* till = shop->GetLogger("Till");
  EXPECT_EQ(Logger().GetLogger("shop.till"), till);
  EXPECT_EQ(till->GetLevel(), llOff);

  TRecorder recorder;
  shop->AddAppender(&recorder);
  {
    const TQzLogSection section(till, "sale %d", 1);
    till->Info("100%");
  }
  shop->SetLevel(llWarn);
  till->Info("unheard");
  till->Error("%s failed", "card");
  Logger().Error("not below the shop");
  shop->RemoveAppender(&recorder);
  EXPECT_EQ(recorder.Sender, "root.Shop");
  EXPECT_EQ(
      Join(recorder.Lines, "|"),
      "root.Shop.Till 1 1 sale 1|root.Shop.Till 3 0 100%|root.Shop.Till 1 2 sale 1|root.Shop.Till 5 0 card failed");
}

TEST(Logger, EntriesCarryTheirData) {
  TQzLogger* logger = Logger().GetLogger("Data");
  TRecorder recorder;
  logger->AddAppender(&recorder);
  logger->WriteWithText(llTrace, "Body", "{}");
  logger->WriteException(EConvertError("Bad"));
  logger->RemoveAppender(&recorder);
  EXPECT_EQ(Join(recorder.Lines, "|"), "root.Data 1 0 Body = {}|root.Data 5 0 Bad = EConvertError");
}

TEST(Logger, SurvivesAnAppenderThatLogsRemovesItselfAndRaises) {
  TQzLogger* logger = Logger().GetLogger("Rough");
  TRecorder rough, next;
  rough.OnWrite = [&] {
    logger->Write("echo");
    logger->RemoveAppender(&rough);
    throw Exception("Boom");
  };
  logger->AddAppender(&rough);
  logger->AddAppender(&next);
  logger->Write("one");
  logger->Write("two");
  logger->RemoveAppender(&next);
  EXPECT_EQ(rough.Lines.size(), 1u);
  EXPECT_EQ(next.Lines.size(), 2u);
}

TEST(Logger, AnAppenderCanBeDestroyedWhileOthersLog) {
  TQzLogger* logger = Logger().GetLogger("Busy");
  const auto log = [&](std::stop_token stop) {
    while (!stop.stop_requested()) logger->Write("line");
  };
  const std::jthread first(log), second(log);
  for (int i = 0; i < 200; ++i) {
    const auto recorder = std::make_unique<TRecorder>();
    logger->AddAppender(recorder.get());
    logger->Write("mine");
    logger->RemoveAppender(recorder.get());
    EXPECT_FALSE(recorder->Lines.empty());
  }
}

TEST(Logger, ConfigurationCreatesAppendersByClass) {
  RegisteredAppenders().Add<TRecorder>();
  TRecorder::Configured.clear();
  TQzLogger* logger = Logger().GetLogger("Set");
  logger->SetConfig(TQzLogConfigurator("root.Set.Level=warn\nroot.Set.Appenders=a\na.Class=TRecorder\na.URL=there"));
  EXPECT_RAISES(logger->SetConfig(TQzLogConfigurator("root.Set.Appenders=b\nb.Class=TNone")),
                "EArgumentException: The appender class \"TNone\" is not registered!");
  EXPECT_EQ(logger->GetLevel(), llWarn);
  logger->SetConfig(TQzLogConfigurator(""));
  EXPECT_EQ(logger->GetLevel(), llOff);
  EXPECT_EQ(Join(TRecorder::Configured, "|"), "there|closed");
}

}  // namespace
}  // namespace qz
