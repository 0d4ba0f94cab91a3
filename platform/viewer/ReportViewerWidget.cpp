/*
 * A widget that stacks a tool bar, a find bar, a line of parameter values, a progress row and a
 * PageView, and drives a LayoutRunner on the shown report. The runner's started signal hands the
 * new page document to the view, pagesAdded feeds pages in, progressed updates the progress row,
 * and finished or failed hides it. wantedPage_ holds a page asked for but not laid out yet:
 * goToPage sets it while the runner is busy, and pagesAdded or layoutFinished goes there once it
 * exists. updateActions runs after every change of page, zoom or layout state. Errors from calls
 * into the report go to the error handler through guarded and report.
 */
#include "viewer/ReportViewerWidget.h"

#include "api/ReportErrors.h"
#include "api/ReportRuntime.h"
#include "viewer/FindBar.h"
#include "viewer/PageView.h"
#include "viewer/ToolIcons.h"
#include "viewer/ViewerErrors.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace qr::viewer {

namespace {

// Texts are marked for translation in the widget's context and translated by tr where used.
// showZoom reads the two fitted entries by index, so they must stay first.
const struct {
    const char* text;
    Zoom zoom;
} ZoomChoices[] = {
    {QT_TRANSLATE_NOOP("qr::viewer::ReportViewerWidget", "Fit width"), Zoom::fitWidth()},
    {QT_TRANSLATE_NOOP("qr::viewer::ReportViewerWidget", "Fit page"), Zoom::fitPage()},
    {"25 %", Zoom::at(25)},
    {"50 %", Zoom::at(50)},
    {"75 %", Zoom::at(75)},
    {"100 %", Zoom::at(100)},
    {"125 %", Zoom::at(125)},
    {"150 %", Zoom::at(150)},
    {"200 %", Zoom::at(200)},
    {"300 %", Zoom::at(300)},
    {"400 %", Zoom::at(400)},
};

} // namespace

// progressText_ and progressBar_ are parented to progress_. Members are initialised in declaration
// order, so progress_ has to be declared before them.
ReportViewerWidget::ReportViewerWidget(QWidget* parent)
    : QWidget(parent), toolBar_(new QToolBar(this)), findBar_(new FindBar(this)),
      parameterValues_(new QLabel(this)), progress_(new QWidget(this)), progressText_(new QLabel(progress_)),
      progressBar_(new QProgressBar(progress_)), view_(new PageView(this)) {
    setObjectName("reportViewer");
    view_->setObjectName("pages");
    findBar_->setObjectName("findBar");
    findBar_->hide();
    // Must come before the updateActions call at the end, which uses the actions it creates.
    buildToolBar();
    parameterValues_->setObjectName("parameterValues");
    parameterValues_->setWordWrap(true);
    // Plain text, so values containing markup characters show as typed.
    parameterValues_->setTextFormat(Qt::PlainText);
    parameterValues_->setContentsMargins(6, 2, 6, 2);
    parameterValues_->hide();

    progress_->setObjectName("layoutProgress");
    progressText_->setObjectName("layoutProgressText");
    progressBar_->setObjectName("layoutProgressBar");
    // A range of 0 to 0 shows a busy bar instead of a fraction.
    progressBar_->setRange(0, 0); // the number of records is not known beforehand
    progressBar_->setMaximumWidth(160);
    auto* cancel = new QPushButton(tr("Cancel"), progress_);
    cancel->setObjectName("cancelLayout");
    auto* progressRow = new QHBoxLayout(progress_);
    progressRow->setContentsMargins(6, 2, 6, 2);
    progressRow->addWidget(progressText_, 1);
    progressRow->addWidget(progressBar_);
    progressRow->addWidget(cancel);
    progress_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolBar_);
    column->addWidget(findBar_);
    column->addWidget(parameterValues_);
    column->addWidget(progress_);
    column->addWidget(view_, 1);

    connect(cancel, &QPushButton::clicked, this, &ReportViewerWidget::cancelLayout);
    connect(findBar_, &FindBar::findNext, this, &ReportViewerWidget::findNext);
    connect(findBar_, &FindBar::findPrevious, this, &ReportViewerWidget::findPrevious);
    // Closing the find bar forgets the search and its marks and returns the keys to the pages.
    connect(findBar_, &FindBar::closed, this, [this] {
        search_.clear();
        view_->showMatches({}, std::nullopt);
        view_->setFocus();
    });
    connect(view_, &PageView::currentPageChanged, this, [this] {
        showPageNumbers();
        updateActions();
    });
    connect(view_, &PageView::zoomChanged, this, &ReportViewerWidget::showZoom);
    // The runner's signals drive the layout state described above.
    connect(&runner_, &LayoutRunner::started, this, &ReportViewerWidget::showDocument);
    connect(&runner_, &LayoutRunner::pagesAdded, this, &ReportViewerWidget::pagesAdded);
    connect(&runner_, &LayoutRunner::progressed, this, &ReportViewerWidget::showProgress);
    connect(&runner_, &LayoutRunner::finished, this, &ReportViewerWidget::layoutFinished);
    connect(&runner_, &LayoutRunner::failed, this, &ReportViewerWidget::layoutFailed);
    // Shows the starting zoom, the empty page count and the disabled actions before any report.
    showZoom();
    showPageNumbers();
    updateActions();
}

QAction* ReportViewerWidget::addAction(const QString& text, const QString& name, const QIcon& icon,
                                       const QList<QKeySequence>& shortcuts) {
    // Each action is added to this widget as well as to the tool bar. A shortcut with this context
    // fires only for an action that belongs to a widget.
    auto* action = new QAction(icon, text, this);
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    // The viewer's keys work wherever the focus is inside it, and nowhere else in the window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The tip names the first shortcut, for example "Print (Ctrl+P)".
    if (!shortcuts.isEmpty())
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(text, shortcuts.first().toString(QKeySequence::NativeText)));
    QWidget::addAction(action);
    toolBar_->addAction(action);
    return action;
}

void ReportViewerWidget::buildToolBar() {
    toolBar_->setObjectName("viewerToolBar");
    // Icons only, each with its tip: one look whatever the desktop prefers for tool buttons.
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    first_ = addAction(tr("First page"), "firstPage", toolIcon(ToolIcon::FirstPage),
                       {Qt::Key_Home, QKeySequence(Qt::CTRL | Qt::Key_Home)});
    previous_ =
        addAction(tr("Previous page"), "previousPage", toolIcon(ToolIcon::PreviousPage), {Qt::Key_PageUp});
    pageNumber_ = new QLineEdit(toolBar_);
    pageNumber_->setObjectName("pageNumber");
    // Accepts numbers from 1 to 9999999, and the field is wide enough for seven digits plus
    // padding.
    pageNumber_->setValidator(new QIntValidator(1, 9999999, pageNumber_));
    pageNumber_->setAlignment(Qt::AlignRight);
    pageNumber_->setMaximumWidth(pageNumber_->fontMetrics().horizontalAdvance("0000000") + 12);
    pageNumber_->setToolTip(tr("Go to page"));
    toolBar_->addWidget(pageNumber_);
    pageCount_ = new QLabel(toolBar_);
    pageCount_->setObjectName("pageCount");
    pageCount_->setContentsMargins(4, 0, 4, 0);
    toolBar_->addWidget(pageCount_);
    next_ = addAction(tr("Next page"), "nextPage", toolIcon(ToolIcon::NextPage), {Qt::Key_PageDown});
    last_ = addAction(tr("Last page"), "lastPage", toolIcon(ToolIcon::LastPage),
                      {Qt::Key_End, QKeySequence(Qt::CTRL | Qt::Key_End)});
    toolBar_->addSeparator();

    zoomOut_ = addAction(tr("Zoom out"), "zoomOut", toolIcon(ToolIcon::ZoomOut), {QKeySequence::ZoomOut});
    zoomBox_ = new QComboBox(toolBar_);
    zoomBox_->setObjectName("zoom");
    zoomBox_->setEditable(true);
    // Typed text is applied but never added to the list.
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    for (const auto& choice : ZoomChoices)
        zoomBox_->addItem(tr(choice.text));
    zoomBox_->setMinimumContentsLength(9);
    toolBar_->addWidget(zoomBox_);
    zoomIn_ = addAction(tr("Zoom in"), "zoomIn", toolIcon(ToolIcon::ZoomIn),
                        {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    toolBar_->addSeparator();
    find_ = addAction(tr("Find"), "find", toolIcon(ToolIcon::Find), {QKeySequence::Find});
    print_ = addAction(tr("Print"), "print", toolIcon(ToolIcon::Print), {QKeySequence::Print});
    export_ = addAction(tr("Export"), "export", toolIcon(ToolIcon::Export), {});
    refresh_ = addAction(tr("Refresh"), "refresh", toolIcon(ToolIcon::Refresh), {QKeySequence::Refresh});

    connect(first_, &QAction::triggered, this, [this] { goToPage(1); });
    // Previous and next go through this widget's goToPage, so a page not laid out yet is
    // remembered instead of clamped.
    connect(previous_, &QAction::triggered, this, [this] { goToPage(view_->currentPage() - 1); });
    connect(next_, &QAction::triggered, this, [this] { goToPage(view_->currentPage() + 1); });
    connect(last_, &QAction::triggered, this, [this] { goToPage(view_->pageCount()); });
    connect(pageNumber_, &QLineEdit::returnPressed, this, &ReportViewerWidget::goToTypedPage);
    connect(zoomOut_, &QAction::triggered, view_, &PageView::zoomOut);
    connect(zoomIn_, &QAction::triggered, view_, &PageView::zoomIn);
    // Picking from the list fires activated, while typed text is applied on Return.
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int index) { applyZoomText(zoomBox_->itemText(index)); });
    connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { applyZoomText(zoomBox_->currentText()); });
    connect(find_, &QAction::triggered, findBar_, &FindBar::open);
    connect(print_, &QAction::triggered, this, &ReportViewerWidget::print);
    connect(export_, &QAction::triggered, this, &ReportViewerWidget::exportReport);
    connect(refresh_, &QAction::triggered, this, &ReportViewerWidget::refresh);
}

void ReportViewerWidget::setReportSource(std::shared_ptr<runtime::Report> report) {
    source_ = std::move(report);
}

// The viewer opens no views of its own beside the report: view 1 is the only one.
void ReportViewerWidget::activateView(int) {}

int ReportViewerWidget::viewCount() {
    // There is one view once a report has been shown.
    return shown_ ? 1 : 0;
}

void ReportViewerWidget::closeView(int) {}

void ReportViewerWidget::setRefreshEnabled(bool enabled) {
    refreshEnabled_ = enabled;
    updateActions();
}

void ReportViewerWidget::setErrorHandler(ErrorHandler handler) {
    errorHandler_ = std::move(handler);
}

void ReportViewerWidget::viewReport() {
    if (!source_)
        return;
    // The report is fixed for refresh, and layout starts from page 1, so no page is wanted.
    shown_ = source_;
    startLayout(false, 1);
}

void ReportViewerWidget::refresh() {
    if (shown_ && refreshEnabled_)
        startLayout(true, std::max(1, view_->currentPage()));
}

void ReportViewerWidget::startLayout(bool readAgain, int keepPage) {
    // A wanted page of 0 means none; page 1 is shown first anyway.
    wantedPage_ = keepPage > 1 ? keepPage : 0;
    progressText_->setText(tr("Reading the report's data…"));
    progress_->show();
    runner_.start(shown_, readAgain);
    updateActions();
}

void ReportViewerWidget::cancelLayout() {
    runner_.cancel();
}

void ReportViewerWidget::showDocument(std::shared_ptr<const reportrt::PageDocument> document) {
    // The old search refers to the old pages.
    search_.clear();
    findBar_->setStatus({});
    view_->setDocument(std::move(document));
}

void ReportViewerWidget::pagesAdded(int first, int last) {
    // With the first page the records are read, so the parameter values can be shown.
    if (first == 1)
        showParameterValues();
    view_->takeNewPages();
    // Once the wanted page is among those just added, goToPage finds it laid out and clears
    // wantedPage_.
    if (wantedPage_ >= first && wantedPage_ <= last)
        goToPage(wantedPage_);
}

void ReportViewerWidget::showProgress(qlonglong records, int pages) {
    // While the wanted page is not there, the bar counts pages toward it. With page 40 wanted and
    // 12 laid out, it reads "laying out page 13" and stands at 12 of 40.
    if (wantedPage_ > pages) {
        progressText_->setText(tr("Going to page %1: laying out page %2… (%3 records read)")
                                   .arg(wantedPage_)
                                   .arg(pages + 1)
                                   .arg(records));
        progressBar_->setRange(0, wantedPage_);
        progressBar_->setValue(pages);
    } else {
        progressText_->setText(tr("Laying out page %1… (%2 records read)").arg(pages + 1).arg(records));
        progressBar_->setRange(0, 0); // the number of records is not known beforehand
    }
    showPageNumbers();
    updateActions();
}

// The values are settled once the records are read, so they are read back from the report.
void ReportViewerWidget::showParameterValues() {
    QStringList shown;
    // A failure is reported, and whatever values were collected before it are still shown.
    guarded([&] {
        for (const runtime::ParameterField& parameter : shown_->parameterFields())
            shown.append(tr("%1: %2").arg(QString::fromStdString(parameter.prompt),
                                          QString::fromStdString(parameter.shownValues)));
    });
    parameterValues_->setText(shown.join(QStringLiteral("    ")));
    // The line is hidden when the report has no parameters.
    parameterValues_->setVisible(!shown.isEmpty());
}

void ReportViewerWidget::layoutFinished() {
    showParameterValues();
    progress_->hide();
    // The page counts filled in at the end are text to find too.
    search_.clear(); // the page counts filled in at the end are text to find too
    view_->redrawPages();
    // A page still wanted at the end lies past the last page, so the last page is shown instead.
    if (wantedPage_ > 0)
        goToPage(view_->pageCount()); // the report has fewer pages than the one wanted: the nearest one
    showPageNumbers();
    updateActions();
    emit layoutEnded();
}

void ReportViewerWidget::layoutFailed(const Error& error) {
    // A failed layout will not bring the wanted page.
    wantedPage_ = 0;
    progress_->hide();
    showPageNumbers();
    updateActions();
    report(error);
    emit layoutEnded();
}

void ReportViewerWidget::findNext() {
    find(reportrt::FindDirection::Forward);
}

void ReportViewerWidget::findPrevious() {
    find(reportrt::FindDirection::Backward);
}

void ReportViewerWidget::find(reportrt::FindDirection direction) {
    const QString text = findBar_->text();
    const reportrt::PageDocument* document = view_->document();
    if (text.isEmpty() || !document) {
        findBar_->setStatus({});
        view_->showMatches({}, std::nullopt);
        return;
    }
    // The search steps from the current page, or from page 1 when none is current.
    const auto match = search_.step(*document, text, direction, std::max(1, view_->currentPage()));
    if (!match) {
        findBar_->setStatus(tr("No match for \u201c%1\u201d").arg(text));
        view_->showMatches({}, std::nullopt);
        return;
    }
    // The count is marked "so far" while pages may still be added.
    const QString status = document->isComplete() ? tr("Match %1 of %2") : tr("Match %1 of %2 so far");
    findBar_->setStatus(status.arg(search_.currentNumber()).arg(search_.matches().size()));
    view_->showMatches(search_.matches(), match);
}

void ReportViewerWidget::showPageNumbers() {
    const int count = view_->pageCount();
    // Text the user is typing is not overwritten.
    if (!pageNumber_->hasFocus())
        pageNumber_->setText(count > 0 ? QString::number(wantedPage_ > 0 ? wantedPage_ : view_->currentPage())
                                       : QString());
    const bool complete = view_->document() && view_->document()->isComplete();
    // The ellipsis marks a count that may still grow.
    pageCount_->setText(complete || count == 0 ? tr("of %1").arg(count) : tr("of %1…").arg(count));
}

void ReportViewerWidget::goToTypedPage() {
    // An empty field gives 0, which the view clamps to page 1.
    goToPage(pageNumber_->text().toInt());
    view_->setFocus();
    showPageNumbers();
}

void ReportViewerWidget::goToPage(int number) {
    // A page beyond those laid out is remembered only while the runner is busy. Otherwise the view
    // clamps it to the last page.
    const bool coming = runner_.isBusy() && number > view_->pageCount();
    wantedPage_ = coming ? number : 0;
    if (!coming)
        view_->goToPage(number);
}

void ReportViewerWidget::showZoom() {
    const Zoom zoom = view_->zoom();
    // Fitted zooms show their choice's text, and a percentage is rounded, so 133.3 shows as "133
    // %".
    if (zoom.mode == Zoom::Mode::FitWidth)
        zoomBox_->setEditText(tr(ZoomChoices[0].text));
    else if (zoom.mode == Zoom::Mode::FitPage)
        zoomBox_->setEditText(tr(ZoomChoices[1].text));
    else
        zoomBox_->setEditText(QStringLiteral("%1 %").arg(qRound(zoom.percent)));
    updateActions();
}

void ReportViewerWidget::applyZoomText(const QString& text) {
    for (const auto& choice : ZoomChoices) {
        // The texts are compared as translated, the way they are shown.
        if (text == tr(choice.text)) {
            view_->setZoom(choice.zoom);
            return;
        }
    }
    bool number = false;
    // "150%", "150 %" and "150" all parse.
    const double percent = QString(text).remove('%').trimmed().toDouble(&number);
    if (number)
        view_->setZoom(Zoom::at(percent));
    // Text that is not a number leaves the zoom as it was, and the box is reset to show it.
    showZoom();
}

void ReportViewerWidget::updateActions() {
    const int count = view_->pageCount(), current = view_->currentPage();
    first_->setEnabled(current > 1);
    previous_->setEnabled(current > 1);
    next_->setEnabled(current < count);
    last_->setEnabled(current < count);
    pageNumber_->setEnabled(count > 0);
    const double percent = view_->zoomPercent();
    // The zoom buttons stop at the limits of Zoom.
    zoomIn_->setEnabled(percent < Zoom::MaximumPercent);
    zoomOut_->setEnabled(percent > Zoom::MinimumPercent);
    find_->setEnabled(count > 0);
    // Print and export use the pages shown, so they wait for the last one.
    const bool laidOut = shown_ && !runner_.isBusy() && view_->document() && view_->document()->isComplete();
    print_->setEnabled(laidOut);
    export_->setEnabled(laidOut);
    refresh_->setVisible(refreshEnabled_);
    // Refresh appears only when enabled, and works only once a report is shown.
    refresh_->setEnabled(refreshEnabled_ && shown_);
}

void ReportViewerWidget::print() {
    // Does nothing unless the action is enabled, that is, unless the layout is complete.
    if (print_->isEnabled())
        guarded([this] { shown_->printOut(); });
}

void ReportViewerWidget::exportReport() {
    if (export_->isEnabled())
        guarded([this] { shown_->exportReport(); });
}

void ReportViewerWidget::guarded(const std::function<void()>& call) {
    // Any error the call gives is passed to report.
    if (const std::optional<Error> error = errorOf(call))
        report(*error);
}

void ReportViewerWidget::report(const Error& error) {
    // Without a handler the error is dropped.
    if (errorHandler_)
        errorHandler_(error);
}

ReportViewer* createReportViewer(QWidget* parent) {
    // The widget is returned through its ReportViewer interface, with `parent` as its Qt parent.
    return new ReportViewerWidget(parent);
}

} // namespace qr::viewer
