/*
 * Checks the text side of message boxes. With a stream presenter installed, MsgBox writes one
 * prefixed line per call and returns the answer each call expects. ErrorBoxText formats an Error
 * into one string.
 */
#include "util/funcMsgBox.h"
#include "api/Error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qr {
namespace {

TEST(MsgBox, BatchPresenterWritesOneLineAndAnswersTheDefaultButton) {
    std::ostringstream out;
    StreamMessagePresenter presenter(out);
    installMessagePresenter(&presenter);
    EXPECT_EQ(MsgBox("Unable to connect\n\nPlease Check\r\nUserID", 64, "Failed Database Connection:"), 1);
    EXPECT_EQ(MsgBox("Are you sure?", 532, "Close Option"), 7);
    EXPECT_EQ(MsgBox("Refresh?", 68, "Saved Data"), 6);
    // Uninstalling before reading out stops later tests from writing to this local stream after it
    // is gone.
    installMessagePresenter(nullptr);
    // Each line break, whether \n or \r\n, becomes " / ", so the blank line yields an empty
    // segment.
    EXPECT_EQ(out.str(),
              "quillrun: Failed Database Connection: Unable to connect /  / Please Check / UserID\n"
              "quillrun: Close Option: Are you sure?\n"
              "quillrun: Saved Data: Refresh?\n");
}

TEST(MsgBox, ErrorBoxTextJoinsItsLinesWithCarriageReturns) {
    const Error error(1777, "Class cRegistry not Initialized.", "Key not open");
    EXPECT_EQ(ErrorBoxText("cRegistry.OpenKey", error),
              "Error Occurred in Procedure:  cRegistry.OpenKey\rError Number:  1777\r"
              "Error Source:  Class cRegistry not Initialized.\rError Description:  Key not open");
}

} // namespace
} // namespace qr
