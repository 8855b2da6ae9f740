#pragma once
// The main window of rivelta. Components and handlers keep their designer
// names, so the window reads like its layout. The handlers are split by area:
//   uMainform.cpp           construction, creation, destruction, resize, exit
//   uMainform_grid.cpp      the grid, its pop-up menus and the cell readout
//   uMainform_playback.cpp  play, stop, speed, the timer tick, the output strip
//   uMainform_files.cpp     the File menu and the save question on close
//   uMainform_plugins.cpp   the Hardware Output menu
//   uMainform_settings.cpp  the saved settings
// The work itself sits in the core (rivelta/core); handlers call into it.
#include "pattern.h"
#include "prompter.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <exception>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPainter;
class QToolButton;

namespace rivelta {
class DrawGrid;
class PaintBox;
class SettingsStore;
class SpinEdit;
class StatusBar;
class ThreadedTimer;
class TrackBar;
} // namespace rivelta

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // A null prompter makes the window use Qt's own boxes and dialogs.
    explicit TMainForm(rivelta::Prompter *prompter = nullptr, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Designed outer bounds (frame included).
    static constexpr int kDesignedLeft = 200;
    static constexpr int kDesignedTop = 110;
    static constexpr int kDesignedWidth = 514;
    static constexpr int kDesignedHeight = 370;
    static constexpr int kMinOuterWidth = 480;
    static constexpr int kMinOuterHeight = 151;

    // --- components
    QFrame *Panel1 = nullptr;
    QFrame *Bevel1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    rivelta::TrackBar *SpeedTrack = nullptr;
    QLabel *Label1 = nullptr;
    rivelta::SpinEdit *StartSpin = nullptr;
    QLabel *Label2 = nullptr;
    rivelta::SpinEdit *StopSpin = nullptr;
    QFrame *Bevel2 = nullptr;
    rivelta::PaintBox *PaintBox = nullptr;
    rivelta::DrawGrid *TheGrid = nullptr;
    rivelta::StatusBar *StatusBar1 = nullptr;
    // The playback timer; stopped first thing in FormDestroy.
    rivelta::ThreadedTimer *DXTimer1 = nullptr;
    static constexpr uint32_t kDesignedTimerInterval = 100;

    // --- main menu
    QMenuBar *TheMenu = nullptr;
    QMenu *File1 = nullptr;
    QAction *New1 = nullptr;
    QAction *Open1 = nullptr;
    QAction *N1 = nullptr;        // "&Save"
    QAction *SaveAs1 = nullptr;
    QAction *Exit1 = nullptr;     // separator
    QAction *Exit2 = nullptr;
    QMenu *BRXP2 = nullptr;
    QAction *Load1 = nullptr;
    QAction *Configure1 = nullptr;
    QAction *Unload1 = nullptr;
    QAction *N2 = nullptr;        // separator
    QAction *GetBRXPs1 = nullptr;

    // --- channel pop-up menu
    QMenu *ChPopup = nullptr;
    QAction *Enabled1 = nullptr;
    QAction *BRXP1 = nullptr;     // hidden
    QAction *Channel1 = nullptr;  // hidden; holds N11..N321 and Other1
    std::array<QAction *, rivelta::kChannels> ChannelItems{}; // N11, N21, ..., N321
    QAction *Other1 = nullptr;

    // --- row pop-up menu
    QMenu *RowPopup = nullptr;
    QAction *SetStart1 = nullptr;
    QAction *SetStop1 = nullptr;

    // --- file dialogs (they keep their last pick between uses)
    rivelta::FileDialogState OpenBRXPDlg;
    rivelta::FileDialogState OpenLTPDlg;
    rivelta::FileDialogState SaveLTPDlg;

    // --- state
    // The document; valid from construction until FormDestroy frees it.
    rivelta::Pattern &pattern() { return *m_pattern; }
    const rivelta::Pattern &pattern() const { return *m_pattern; }
    bool hasPattern() const { return m_pattern != nullptr; }
    QString CurrentFileName;

    rivelta::Prompter *prompter() const { return m_prompter; }

    // The grid's right-click memory (0 before the first right click).
    int rememberedRow() const { return m_rememberedRow; }
    int rememberedChannel() const { return m_rememberedChannel; }

    // Outer bounds of the window, frame included (what the settings store).
    QRect outerBounds() const;
    void setOuterBounds(const QRect &bounds);

    // --- handlers: window
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void Exit2Click();

    // --- handlers: grid (uMainform_grid.cpp)
    void TheGridClick();
    void TheGridDrawCell(QPainter &painter, int col, int row, const QRect &rect);
    void TheGridMouseDown(Qt::MouseButton button, const QPoint &pos);
    void TheGridMouseMove(const QPoint &pos);
    void TheGridMouseLeave();
    void ChPopupPopup();
    void Enabled1Click();
    void SetStart1Click();
    void SetStop1Click();
    void StartSpinChange();
    void StopSpinChange();

    // --- handlers: playback and output strip (uMainform_playback.cpp)
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedTrackChange();
    void DXTimer1Timer();
    void PaintBoxPaint(QPainter &painter);

    // --- handlers: files (uMainform_files.cpp)
    void File1Click();
    void New1Click();
    void Open1Click();
    void SpeedButton3Click();
    void N1Click();
    void SaveAs1Click();
    // Lite Pattern files; failures are raised to the caller.
    void SavePatternFile(const QString &path);
    void LoadPatternFile(const QString &path);

    // --- handlers: hardware output (uMainform_plugins.cpp)
    void Load1Click();
    void Configure1Click();
    void Unload1Click();
    void GetBRXPs1Click();

    // The default error box: caption "Rivelta", error icon, OK.
    void showError(const QString &message);

    // Runs a handler; an error it throws goes to the default error box.
    template <typename F>
    void guarded(F &&handler)
    {
        try {
            handler();
        } catch (...) {
            reportException(std::current_exception());
        }
    }

    // Connects a signal to a handler through guarded().
    template <typename Sender, typename Signal>
    void bindHandler(Sender *sender, Signal signal, void (TMainForm::*handler)())
    {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportException(std::exception_ptr error);

    // construction (uMainform.cpp, uMainform_menus.cpp)
    void createToolbar();
    void createGrid();
    void createStatusBar();
    void createMainMenu();
    void createPopupMenus();
    void createDialogs();
    void bindPattern();
    void bindHandlers();
    void applyFrameLimits();
    void layoutToolbar();

    // uMainform_playback.cpp
    void createPlaybackTimer();
    // uMainform_files.cpp: may the window close? (the save question)
    bool confirmClose();
    bool saveFirst();          // the save prompt of New and Open: go on?
    rivelta::Prompter::Answer askToSave(); // No when there is nothing to save
    bool saveToCurrentFile();  // Save; false when its Save As was cancelled
    bool saveAsChosenFile();   // Save As; false when the dialog was cancelled
    // uMainform_settings.cpp
    void openSettings();
    void closeSettings();
    void readSettings();
    void writeSettings();
    // uMainform_plugins.cpp
    void reloadPlugin();
    // uMainform_grid.cpp: the append-row scroll
    void scrollToTrailingRow(int n);

    std::unique_ptr<rivelta::Prompter> m_ownPrompter;
    rivelta::Prompter *m_prompter = nullptr;
    std::unique_ptr<rivelta::Pattern> m_pattern;
    // The per-user settings, open on their key from FormCreate to FormDestroy.
    std::unique_ptr<rivelta::SettingsStore> m_settings;
    int m_rememberedRow = 0;
    int m_rememberedChannel = 0;
    QRect m_pendingOuterBounds; // applied again once the frame is known
    bool m_destroyed = false;
};
