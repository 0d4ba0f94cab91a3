#pragma once

#include <string>

namespace qr {

// The Open and Save As dialogs: set the fields, call ShowOpen or ShowSave, and on true read FileName.
class cCommonDialog {
  public:
    // When true, every successful show moves StartDirectory to the chosen file's folder.
    bool SaveLastDir = false;
    // Empty: the dialog's own caption ("Open", "Save As").
    std::string Title;
    std::string StartDirectory;
    std::string FileName;
    // Used with Filter 7: description and pattern pairs separated by NUL characters.
    std::string CustomFilter;
    // Preset 1 to 7 (see BuildFilterString); any other value shows no filter.
    int Filter = 0;

    // True when the user chose a file; false when cancelled, and then nothing changes.
    bool ShowSave();
    bool ShowOpen();

  private:
    bool show(bool saving);
};

} // namespace qr
