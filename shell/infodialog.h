#pragma once

#include "shell/systemfacts.h"

#include <QDialog>

#include <functional>

class SettingsStore;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;

// The program's version, the system's name and memory, and the change history. Shown
// without blocking the main window; each showing refreshes the figures.
class InfoDialog final : public QDialog
{
    Q_OBJECT

public:
    InfoDialog(const SettingsStore &settings, const QString &applicationFolder, QWidget *parent = nullptr);

    // Where the figures come from; tests set their own.
    void SetSystemFacts(std::function<OsVersionInfo()> system,
                        std::function<std::optional<MemoryFigures>(QString *)> memory);
    // The system monitor "&SystemInfo..." starts; empty when none is installed.
    void SetSystemMonitor(const QString &program);

    void FormActivate();
    void showSystemInfo();
    void openMakerSite();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadHistory(const QString &path);

    QString m_makerUrl;
    QString m_systemMonitor;
    std::function<OsVersionInfo()> m_system = &CurrentOperatingSystem;
    std::function<std::optional<MemoryFigures>(QString *)> m_memory = &CurrentMemory;

    QTabWidget *PageControl2 = nullptr;
    QWidget *generalTab = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *systemLabel = nullptr;
    QLabel *memoryLabel = nullptr;
    QLabel *memoryFreeLabel = nullptr;
    QLabel *swapLabel = nullptr;
    QLabel *swapFreeLabel = nullptr;
    QTextEdit *historyText = nullptr;
    QPushButton *systemInfoButton = nullptr;
    QPushButton *shellExec = nullptr;
};

// The error box for a failed "open" of the system; codes above 32 show nothing.
void ShowShellError(QWidget *parent, int code);
