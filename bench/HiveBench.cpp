// Loads and saves hives of growing size the way the window does and prints one line per size: the
// number of values, the seconds to open the settings key and read its eight values (the start), the
// seconds to save the eight values at once (the preferences dialog's OK) and the hive's size in MB.
#include "api/Error.h"
#include "os/FileRegistry.h"
#include "os/HiveText.h"

#include <QElapsedTimer>

#include <cstdio>
#include <fstream>

namespace {

const std::string SettingsKey = "Software\\Orvane Tools\\Quillrun STD";
const char* const SettingNames[] = {
    "ReportWriter",    "DefaultReportLocation",   "DefaultConnectionType",   "DefaultUserID",
    "DefaultPassword", "DefaultDatabasePassword", "DefaultPrinterSelection", "DefaultReportRunType"};

qr::registry::Value sz(const std::string& text) {
    return {qr::registry::REG_SZ, text + '\0'};
}

// The eight settings among `count` other values, spread over keys of a thousand values each.
std::string writeHive(const std::string& folder, int count) {
    qr::os::Hive hive;
    for (const char* name : SettingNames)
        hive.key(SettingsKey).setValue(name, sz("/home/ann/reports"));
    for (int i = 0; i < count; ++i)
        hive.key("Software\\Other\\Key " + std::to_string(i / 1000))
            .setValue("Value " + std::to_string(i), sz("text of value " + std::to_string(i)));
    const std::string path = folder + "/HKEY_CURRENT_USER-" + std::to_string(count) + ".hive";
    std::ofstream(path, std::ios::binary) << qr::os::formatHive(hive);
    return path;
}

double seconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hive_bench FOLDER\n");
        return 64;
    }
    try {
        for (const int count : {1000, 10000, 100000, 1000000}) {
            const std::string path = writeHive(argv[1], count);
            qr::os::FileRegistry registry({path, std::string(argv[1]) + "/HKEY_LOCAL_MACHINE.hive"});
            QElapsedTimer clock;
            clock.start();
            const auto key =
                registry.openKey(qr::registry::HKEY_CURRENT_USER, SettingsKey, qr::registry::Access::Full);
            for (const char* name : SettingNames)
                key->queryValue(name);
            const double load = seconds(clock);
            qr::registry::NamedValues changed;
            for (const char* name : SettingNames)
                changed.push_back({name, sz("/srv/reports")});
            clock.restart();
            key->setValues(changed);
            const double save = seconds(clock);
            std::ifstream file(path, std::ios::binary | std::ios::ate);
            std::printf("%d %.3f %.3f %.1f\n", count, load, save, static_cast<double>(file.tellg()) / 1e6);
        }
    } catch (const qr::Error& error) {
        std::fprintf(stderr, "hive_bench: %s\n", error.what());
        return 70;
    }
    return 0;
}
