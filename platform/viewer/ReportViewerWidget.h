#pragma once

#include "api/ReportViewer.h"
#include "reportrt/layout/PageDocument.h"
#include "viewer/LayoutRunner.h"
#include "viewer/TextSearch.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolBar;

namespace qr::viewer {

class FindBar;
class PageView;

// The report viewer: a toolbar (pages, zoom, find, print, export, refresh), the find bar, the
// parameter values the report was run with, the layout's progress with its Cancel button, and the
// pages.
class ReportViewerWidget : public QWidget, public ReportViewer {
    Q_OBJECT

  public:
    explicit ReportViewerWidget(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void setReportSource(std::shared_ptr<runtime::Report> report) override;
    void activateView(int viewNumber) override;
    void setRefreshEnabled(bool enabled) override;
    void viewReport() override;
    int viewCount() override;
    void closeView(int viewNumber) override;
    void setErrorHandler(ErrorHandler handler) override;

    PageView& pageView() { return *view_; }
    // A layout runs, or waits for the events now pending.
    bool isBusy() const { return runner_.isBusy(); }

    void refresh();
    void print();
    void exportReport();
    void cancelLayout();
    void findNext();
    void findPrevious();

  signals:
    // The layout of the report shown has ended, complete or not.
    void layoutEnded();

  private:
    void buildToolBar();
    QAction* addAction(const QString& text, const QString& name, const QIcon& icon,
                       const QList<QKeySequence>& shortcuts);
    void startLayout(bool readAgain, int keepPage);
    void showDocument(std::shared_ptr<const reportrt::PageDocument> document);
    void pagesAdded(int first, int last);
    void showProgress(qlonglong records, int pages);
    void layoutFinished();
    void showParameterValues();
    void layoutFailed(const Error& error);
    void find(reportrt::FindDirection direction);
    void showPageNumbers();
    void showZoom();
    void applyZoomText(const QString& text);
    void goToTypedPage();
    // Goes to the page, or once it is laid out to the page not laid out yet.
    void goToPage(int number);
    void updateActions();
    void report(const Error& error);
    void guarded(const std::function<void()>& call);

    std::shared_ptr<runtime::Report> source_; // the report the next viewReport() shows
    std::shared_ptr<runtime::Report> shown_;
    ErrorHandler errorHandler_;
    LayoutRunner runner_;
    TextSearch search_;
    int wantedPage_ = 0; // shown as soon as it is laid out; 0 for none

    QToolBar* toolBar_;
    FindBar* findBar_;
    QLabel* parameterValues_;
    QWidget* progress_;
    QLabel* progressText_;
    QProgressBar* progressBar_;
    PageView* view_;
    QLineEdit* pageNumber_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QAction *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
    QAction *zoomIn_ = nullptr, *zoomOut_ = nullptr, *find_ = nullptr;
    QAction *print_ = nullptr, *export_ = nullptr, *refresh_ = nullptr;
    bool refreshEnabled_ = true;
};

} // namespace qr::viewer
