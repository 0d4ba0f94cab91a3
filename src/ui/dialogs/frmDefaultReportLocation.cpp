/*
 * Implements the preferences dialog: the constructor builds and lays out the controls and wires
 * their signals to the _Click handlers, and showModal runs Form_Load to copy the stored preference
 * properties into the controls before running the dialog. The run option, printer prompt, security
 * type and both locations are written back to the properties as soon as they change, while the
 * three credential fields are copied only when OK is accepted. Browse and Use Current work inside
 * trapped, which turns a thrown Error or std::exception into one message box. pushedButton_
 * records "OK" or "CANCEL" for the caller.
 */
#include "ui/dialogs/frmDefaultReportLocation.h"

#include "api/Error.h"
#include "ui/dialogs/ApplySecurityType.h"
#include "ui/dialogs/BrowseForFolder.h"
#include "ui/dialogs/NamedWidgets.h"
#include "ui/dialogs/SecurityList.h"
#include "util/Text.h"
#include "util/funcMsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qr {

namespace {

// A path field that changes only through its Browse or Use Current buttons, which set its text
// from the stored property.
QLineEdit* readOnlyField(const char* name) {
    auto* field = named<QLineEdit>(name);
    field->setReadOnly(true);
    return field;
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

frmDefaultReportLocation::frmDefaultReportLocation(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDefaultReportLocation");
    setWindowTitle(tr("Set User Preferences"));
    setModal(true);

    vseTitle = named<QLabel>("vseTitle", tr("Set User Preferences"));
    vseTitle->setAlignment(Qt::AlignCenter);
    vseTitle->setMargin(8);
    vseTitle->setAutoFillBackground(true);
    vseTitle->setBackgroundRole(QPalette::Dark);
    vseTitle->setForegroundRole(QPalette::BrightText);
    QFont titleFont = vseTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    vseTitle->setFont(titleFont);

    auto* fraRunOptions = named<QGroupBox>("fraRunOptions");
    auto* runLayout = new QHBoxLayout(fraRunOptions);
    runOptions = new QButtonGroup(this);
    const char* const runCaptions[] = {"View", "Print", "Export"};
    for (int index = 0; index < 3; ++index) {
        // All three buttons share the object name "optRunOptions"; the "Index" property and the
        // group id, both the loop index, tell them apart.
        optRunOptions[index] = named<QRadioButton>("optRunOptions", tr(runCaptions[index]));
        optRunOptions[index]->setProperty("Index", index);
        runOptions->addButton(optRunOptions[index], index);
        runLayout->addWidget(optRunOptions[index]);
    }
    // These defaults are set before any signal is connected, so no handler runs and no property
    // changes here.
    optRunOptions[0]->setChecked(true);
    chkPrinterSelection = named<QCheckBox>("chkPrinterSelection", tr("Prompt for Printer Selection"));
    chkPrinterSelection->setChecked(true);

    auto* fraUserIDandPassword = named<QGroupBox>("fraUserIDandPassword", tr("Default Connection Info"));
    auto* connection = new QGridLayout(fraUserIDandPassword);
    cboDBSecurity = named<SecurityList>("cboDBSecurity");
    lblUserID = named<QLabel>("lblUserID", tr("User ID:"));
    lblPassword = named<QLabel>("lblPassword", tr("User Password:"));
    lblDBPassword = named<QLabel>("lblDBPassword", tr("DB Password:"));
    txtUserID = named<QLineEdit>("txtUserID");
    txtPassword = passwordField("txtPassword");
    txtDBPassword = passwordField("txtDBPassword");
    connection->addWidget(named<QLabel>("lblDatabase", tr("Security:")), 0, 0);
    connection->addWidget(cboDBSecurity, 0, 1);
    connection->addWidget(lblUserID, 1, 0);
    connection->addWidget(txtUserID, 1, 1);
    connection->addWidget(lblPassword, 2, 0);
    connection->addWidget(txtPassword, 2, 1);
    connection->addWidget(lblDBPassword, 3, 0);
    connection->addWidget(txtDBPassword, 3, 1);

    txtCrystalReportsLocation = readOnlyField("txtCrystalReportsLocation");
    cmdBrowseCRWLocation = named<QPushButton>("cmdBrowseCRWLocation", tr("Bro&wse"));
    txtDefaultReportLocation = readOnlyField("txtDefaultReportLocation");
    cmdBrowseSysDatabase = named<QPushButton>("cmdBrowseSysDatabase", tr("&Browse"));
    cmdSetUsingCurrentView = named<QPushButton>("cmdSetUsingCurrentView", tr("&Use Current"));
    auto* locations = new QGridLayout;
    locations->addWidget(named<QLabel>("lblCrystalReports", tr("Crystal Reports Executable Location:")), 0, 0,
                         1, 3);
    locations->addWidget(txtCrystalReportsLocation, 1, 0);
    locations->addWidget(cmdBrowseCRWLocation, 1, 1);
    locations->addWidget(named<QLabel>("lblSystemDatabase", tr("Default Report  Location:")), 2, 0, 1, 3);
    locations->addWidget(txtDefaultReportLocation, 3, 0);
    locations->addWidget(cmdBrowseSysDatabase, 3, 1);
    locations->addWidget(cmdSetUsingCurrentView, 3, 2);
    // Column 0 takes the spare width, so the path fields grow while the buttons keep their size.
    locations->setColumnStretch(0, 1);

    cmdOk = named<QPushButton>("cmdOk", tr("&OK"));
    cmdClose = named<QPushButton>("cmdClose", tr("&Close"));
    cmdOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdClose);

    auto* options = new QVBoxLayout;
    options->addWidget(fraRunOptions);
    options->addWidget(chkPrinterSelection);
    options->addStretch();
    auto* upper = new QHBoxLayout;
    upper->addLayout(options);
    upper->addWidget(fraUserIDandPassword, 1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->addLayout(upper);
    body->addLayout(locations);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vseTitle);
    layout->addLayout(body);
    setMinimumWidth(560);

    // Changes made from code run these too, as a click would.
    connect(chkPrinterSelection, &QCheckBox::toggled, this, [this] { chkPrinterSelection_Click(); });
    // idToggled reports both the button turning off and the one turning on; only the second
    // updates the run type.
    connect(runOptions, &QButtonGroup::idToggled, this, [this](int index, bool on) {
        if (on)
            optRunOptions_Click(index);
    });
    // activated fires only for a user's choice, not for setValue, which is why Form_Load calls
    // cboDBSecurity_Click itself.
    connect(cboDBSecurity, &QComboBox::activated, this, [this] { cboDBSecurity_Click(); });
    // Routes this button's key events through eventFilter, where a key release reruns the security
    // routine.
    cmdBrowseCRWLocation->installEventFilter(this);
    connect(cmdBrowseCRWLocation, &QPushButton::clicked, this, [this] { cmdBrowseCRWLocation_Click(); });
    connect(cmdBrowseSysDatabase, &QPushButton::clicked, this, [this] { cmdBrowseSysDatabase_Click(); });
    connect(cmdSetUsingCurrentView, &QPushButton::clicked, this, [this] { cmdSetUsingCurrentView_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

frmDefaultReportLocation::~frmDefaultReportLocation() = default;

void frmDefaultReportLocation::showModal() {
    // Form_Load must come first so the controls show the properties the caller set; exec then
    // blocks until accept or reject.
    Form_Load();
    exec();
}

void frmDefaultReportLocation::Form_Load() {
    // A fresh cCommonDialog on each showing, so no title, filter or chosen name carries over from
    // a former one.
    FileDialog = std::make_unique<cCommonDialog>();
    // Filled before setValue, which can only select a row that is already in the list.
    cboDBSecurity->FillSecurityList();
    txtDefaultReportLocation->setText(qt(DefaultReportLocation));
    txtCrystalReportsLocation->setText(qt(CrystalReportsLocation));
    cboDBSecurity->setValue(qt(DefaultConnectionType));
    // Applies the loaded code to the credential controls and stores it only when ApplySecurityType
    // returns true; with no matching row the code passed is empty.
    cboDBSecurity_Click();
    // After the security routine, which empties them: stored credentials show even where disabled.
    txtUserID->setText(qt(DefaultUserID));
    txtPassword->setText(qt(DefaultPassword));
    txtDBPassword->setText(qt(DefaultDatabasePassword));
    // Any text other than exactly "TRUE" unchecks the box; if the state changes, toggled rewrites
    // the property as "TRUE" or "FALSE".
    chkPrinterSelection->setChecked(DefaultPrinterSelection == "TRUE");
    // An empty or unknown run type falls back to View, index 0.
    int runOption = 0;
    if (DefaultReportRunType == "PRINT")
        runOption = 1;
    else if (DefaultReportRunType == "EXPORT")
        runOption = 2;
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted to clear
    // all three; checking the chosen one afterwards always toggles it on, so optRunOptions_Click
    // rewrites the stored run type in its normal form.
    runOptions->setExclusive(false);
    for (QRadioButton* option : optRunOptions)
        option->setChecked(false);
    runOptions->setExclusive(true);
    optRunOptions[runOption]->setChecked(true);
}

void frmDefaultReportLocation::cboDBSecurity_Click() {
    const QString code = cboDBSecurity->value();
    // The code is stored only when ApplySecurityType returns true; otherwise DefaultConnectionType
    // keeps its former value.
    if (ApplySecurityType(code,
                          {txtUserID, txtPassword, txtDBPassword, lblUserID, lblPassword, lblDBPassword}))
        DefaultConnectionType = code.toStdString();
}

void frmDefaultReportLocation::chkPrinterSelection_Click() {
    // Stored as "TRUE" or "FALSE", the same forms Form_Load reads back.
    DefaultPrinterSelection = chkPrinterSelection->isChecked() ? "TRUE" : "FALSE";
}

void frmDefaultReportLocation::optRunOptions_Click(int Index) {
    // Index 0, and any index other than 1 or 2, maps to "VIEW".
    DefaultReportRunType = Index == 1 ? "PRINT" : Index == 2 ? "EXPORT" : "VIEW";
}

// Escape answers as Close does; QDialog's own Escape would leave no pushed button.
void frmDefaultReportLocation::keyPressEvent(QKeyEvent* event) {
    // Escape with a modifier held falls through to QDialog's own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmDefaultReportLocation::eventFilter(QObject* watched, QEvent* event) {
    // A key release on the executable Browse button reruns cboDBSecurity_Click with the list's
    // current code; the event is not consumed here and goes on to QDialog::eventFilter.
    if (watched == cmdBrowseCRWLocation && event->type() == QEvent::KeyRelease)
        cboDBSecurity_Click();
    return QDialog::eventFilter(watched, event);
}

void frmDefaultReportLocation::trapped(const char* procedure, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error& error) {
        // The box names the procedure string passed in, followed by the error's details.
        MsgBox(ErrorBoxText(procedure, error));
    } catch (const std::exception& failure) {
        // A std::exception is wrapped as Error 51 with source "Quillrun" and its what() text, so
        // it reaches the same box format; exceptions of other types are not caught here.
        MsgBox(ErrorBoxText(procedure, Error(51, "Quillrun", failure.what())));
    }
}

void frmDefaultReportLocation::cmdBrowseCRWLocation_Click() {
    trapped("frmDatabaseLocation.cmdBrowseCRWLocation_Click", [this] {
        FileDialog->Title = "Select Crystal Reports (EXE)";
        FileDialog->StartDirectory = CrystalReportsLocation;
        // Filter 7 makes the dialog build its filter list from CustomFilter.
        FileDialog->Filter = 7;
        // The designer's old file name cannot occur here; any program may serve as the designer.
        FileDialog->CustomFilter =
            std::string("Crystal Reports") + '\0' + "CRW32.EXE" + '\0' + "All Programs" + '\0' + "*";
        // A cancel leaves both the stored location and the field unchanged.
        if (!FileDialog->ShowOpen())
            return;
        // Kept as chosen: upper-casing a path on a case-sensitive file system names another file.
        CrystalReportsLocation = FileDialog->FileName;
        txtCrystalReportsLocation->setText(qt(CrystalReportsLocation));
    });
}

void frmDefaultReportLocation::cmdBrowseSysDatabase_Click() {
    trapped("frmDatabaseLocation.cmdBrowseSysDatabase_Click", [this] {
        // An empty result from BrowseForFolder is treated as a cancel and changes nothing.
        const std::string folder = BrowseForFolder(this, "Select Report Directory");
        if (folder.empty())
            return;
        DefaultReportLocation = folder;
        txtDefaultReportLocation->setText(qt(DefaultReportLocation));
    });
}

void frmDefaultReportLocation::cmdSetUsingCurrentView_Click() {
    trapped("frmDefaultReportLocation.cmdSetUsingCurrentView_Click", [this] {
        // A folder that already ends with a separator ("/", or a drive root such as "C:\") stays.
        const bool endsWithSeparator =
            CurrentReportLocation.ends_with('/') || CurrentReportLocation.ends_with('\\');
        // "/srv/reports" becomes "/srv/reports/", while "/srv/reports/" and "C:\" stay as they
        // are; an empty current location gives "/".
        DefaultReportLocation = endsWithSeparator ? CurrentReportLocation : CurrentReportLocation + "/";
        txtDefaultReportLocation->setText(qt(DefaultReportLocation));
    });
}

void frmDefaultReportLocation::cmdOk_Click() {
    // An empty or blank location keeps the dialog open with a notice; the credentials are not
    // copied and pushedButton_ is left as it was.
    if (trimSpaces(txtDefaultReportLocation->text().toStdString()).empty()) {
        MsgBox("Default Report Location is Required!", msgbox::Information, "Missing Information:");
        return;
    }
    // Credentials are copied only here, so edits to them are dropped when the dialog closes any
    // other way.
    DefaultUserID = txtUserID->text().toStdString();
    DefaultPassword = txtPassword->text().toStdString();
    DefaultDatabasePassword = txtDBPassword->text().toStdString();
    // Set before accept so the value is in place when exec returns to the caller.
    pushedButton_ = "OK";
    accept();
}

void frmDefaultReportLocation::cmdClose_Click() {
    // Reached from the Close button and from a bare Escape, through keyPressEvent's click.
    pushedButton_ = "CANCEL";
    reject();
}

} // namespace qr
