#include "web/t_web_browser.h"

#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tivra {

// The page that asks the window before each navigation and each new window.
class TWebBrowser::Page : public QWebEnginePage
{
public:
    Page(QWebEngineProfile *profile, TWebBrowser &owner) : QWebEnginePage(profile, &owner), owner_(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        bool cancel = false;
        Q_EMIT owner_.BeforeNavigate2(url.toString(), cancel);
        return !cancel;
    }

    // A page that wants a window of its own: the address is known only at its first navigation,
    // so a throw-away page catches it and the window decides; what is not cancelled opens here.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        auto *opener = new QWebEnginePage(profile(), this);
        connect(opener, &QWebEnginePage::urlChanged, this, [this, opener](const QUrl &url) {
            opener->deleteLater();
            bool cancel = false;
            Q_EMIT owner_.NewWindow3(cancel, url.toString());
            if (!cancel)
                owner_.Navigate(url.toString());
        });
        return opener;
    }

private:
    TWebBrowser &owner_;
};

TWebBrowser::TWebBrowser(QWidget *parent) : QWidget(parent)
{
    // Nothing of a page outlives the control: no disk cache, no stored cookies, always fetched anew.
    auto *profile = new QWebEngineProfile(this);
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    view_ = new QWebEngineView(this);
    auto *page = new Page(profile, *this);
    // The page asks for nothing the window did not name (no site icon).
    page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    view_->setPage(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    connect(page, &QWebEnginePage::linkHovered, this, &TWebBrowser::StatusTextChange);
    connect(page, &QWebEnginePage::titleChanged, this, &TWebBrowser::TitleChange);
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) { Q_EMIT ProgressChange(progress, 100); });
    connect(page, &QWebEnginePage::loadingChanged, this, [this, page](const QWebEngineLoadingInfo &info) {
        const QString url = info.url().toString();
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            Q_EMIT DownloadBegin();
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            Q_EMIT DownloadComplete();
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            break;
        }
        Q_EMIT DownloadComplete();
        Q_EMIT CommandStateChange(CSC_NAVIGATEBACK, page->history()->canGoBack());
        Q_EMIT CommandStateChange(CSC_NAVIGATEFORWARD, page->history()->canGoForward());
        const bool httpError = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400;
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus || httpError) {
            bool cancel = false;
            Q_EMIT NavigateError(url, info.errorCode(), cancel);
            // Cancelled: the window shows its own word instead of the error page.
            if (cancel)
                page->setHtml(QString());
            return;
        }
        Q_EMIT NavigateComplete2(url);
        Q_EMIT DocumentComplete(url);
    });
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this] {
        bool cancel = false;
        Q_EMIT WindowClosing(false, cancel);
        if (!cancel)
            window()->close();
    });
    connect(profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *download) {
        bool cancel = false;
        Q_EMIT FileDownload(true, cancel);
        if (cancel)
            download->cancel();
        else
            download->accept();
    });
}

TWebBrowser::~TWebBrowser()
{
    // The page goes before the profile it was made with.
    QWebEnginePage *page = view_->page();
    delete view_;
    delete page;
}

void TWebBrowser::Navigate(const QString &url) { view_->setUrl(QUrl::fromUserInput(url)); }

QString TWebBrowser::LocationURL() const { return view_->url().toString(); }

QString TWebBrowser::LocationName() const { return view_->title(); }

void TWebBrowser::GoBack() { view_->back(); }

void TWebBrowser::GoForward() { view_->forward(); }

void TWebBrowser::Refresh() { view_->reload(); }

void TWebBrowser::Stop() { view_->stop(); }

} // namespace tivra
