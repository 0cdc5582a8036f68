#pragma once
#include <QUrl>
#include <QWidget>

class QWebEngineView;

// A web page shown inside a window. Its signals are the events a window binds; an argument a
// handler may change (a cancel flag) comes by reference and is read when the handler returns.
// The page keeps nothing between runs: cookies and cache live in memory only.
namespace tivra {

class TWebBrowser : public QWidget
{
    Q_OBJECT
public:
    // What CommandStateChange's nCommand names.
    enum Command { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;

    // The browser control's own methods, which scripts call by name (oWeb:Navigate(cUrl)).
    // Shows the page at `url`, fetched anew.
    Q_INVOKABLE void Navigate(const QString &url);
    Q_INVOKABLE QString LocationURL() const;
    Q_INVOKABLE QString LocationName() const;
    Q_INVOKABLE void GoBack();
    Q_INVOKABLE void GoForward();
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void Stop();

    QWebEngineView *view() const { return view_; }

Q_SIGNALS:
    void StatusTextChange(const QString &cText);
    void ProgressChange(int nProgress, int nProgressMax);
    void CommandStateChange(int nCommand, bool lEnable);
    void DownloadBegin();
    void DownloadComplete();
    void TitleChange(const QString &cText);
    void BeforeNavigate2(const QString &vURL, bool &lCancel);
    void NewWindow3(bool &lCancel, const QString &cbstrUrl);
    void NavigateComplete2(const QString &vURL);
    void DocumentComplete(const QString &vURL);
    void NavigateError(const QString &vURL, int vStatusCode, bool &lCancel);
    void WindowClosing(bool lIsChildWindow, bool &lCancel);
    void FileDownload(bool lActiveDocument, bool &lCancel);

private:
    class Page;
    QWebEngineView *view_ = nullptr;
};

} // namespace tivra
