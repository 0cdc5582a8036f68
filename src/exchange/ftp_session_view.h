#pragma once

// The windows' side of an FTP session with the central: its notices as message boxes, its
// downloads on the main window's progress bar (the ticker steps aside meanwhile).
namespace tivra {

class MainForm;
class TFtpExchange;

void showOnMainWindow(TFtpExchange &ftp, MainForm &main);

} // namespace tivra
