#pragma once

#include <array>
#include <string_view>

namespace qr {

// The lines of the batch switch help, spaces as shown to users.
inline constexpr std::array<std::string_view, 16> SwitchHelpLines = {
    "/b     -     Batch",
    "/rn    -     Report Name",
    "/d     -     Destination",
    "/dc   -     Database Connection Type",
    "/u      -    User ID",
    "/pw   -    PassWord",
    "/dpw  -   Database Password (MS Access)",
    "/ft     -     FileType (Export/Email)",
    "/fn    -     File Name",
    "/e     -     Email System",
    "/ep     -   Email Profile",
    "/s     -     Subject",
    "/to1  -    To Address1",
    "/to2    -    To Address2",
    "/to3   -   To Address3",
    "/p     -     Parameter Name=Value",
};

} // namespace qr
