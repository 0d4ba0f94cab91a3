#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drawing text needs Qt's font database, which needs a GUI application (offscreen in tests).
class GuiEnvironment : public testing::Environment {
  public:
    void SetUp() override { application_ = std::make_unique<QGuiApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "reportrt_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
