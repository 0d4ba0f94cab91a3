/*
 * Checks that no letter is given to two controls in the preferences and batch-switches dialogs, by
 * comparing their whole mnemonic sets.
 */
#include "support/Mnemonics.h"
#include "ui/dialogs/frmBatchSwitches.h"
#include "ui/dialogs/frmDefaultReportLocation.h"

#include <gtest/gtest.h>

namespace qr::testing {
namespace {

TEST(DialogMnemonics, AreTheButtonsLettersEachOnce) {
    frmDefaultReportLocation preferences(nullptr);
    frmBatchSwitches switchHelp;
    // Bro&wse, &Browse, &Use Current, &OK, &Close; &Ok.
    EXPECT_EQ(mnemonics(preferences), (std::map<std::string, std::string>{{"window", "BCOUW"}}));
    EXPECT_EQ(mnemonics(switchHelp), (std::map<std::string, std::string>{{"window", "O"}}));
}

} // namespace
} // namespace qr::testing
