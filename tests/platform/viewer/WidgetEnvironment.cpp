#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The viewer is a widget: its tests need a widget application (offscreen in tests).
class WidgetEnvironment : public testing::Environment {
  public:
    void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "viewer_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new WidgetEnvironment);

} // namespace
