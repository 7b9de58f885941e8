#pragma once
// The caption buttons a window offers, as window managers read them: the Motif hints that Qt writes from the
// window flags (functions and decorations: minimise, maximise, close) and the size hints (a minimum size
// equal to the maximum size means the window cannot be resized or maximised).
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform::detail {

// The flags of a framed window with the close button and the system menu, and the minimise and maximise
// buttons only where asked for; a window of the given type (Qt::Window, Qt::Dialog).
Qt::WindowFlags CaptionFlags(Qt::WindowType type, bool minimiseButton, bool maximiseButton);

// Some window managers (openbox) offer a minimise button whatever the hints say. While this lives, a window
// whose design has none is given back at once when the window manager minimises it: a minimised modal window
// would leave the program with every window disabled and nothing on the screen to bring it back.
class MinimisingRefused : public QObject {
  public:
    explicit MinimisingRefused(QWidget& window);
    ~MinimisingRefused() override;
    MinimisingRefused(const MinimisingRefused&) = delete;
    MinimisingRefused& operator=(const MinimisingRefused&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
};

}  // namespace platform::detail
