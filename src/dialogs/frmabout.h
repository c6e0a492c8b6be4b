// frmAbout: the About box that ends every saver run. It types out its line, raises the logo into
// place and closes itself on the 81st tick of Timer1, or earlier on any key or a click on its
// background.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QKeyEvent;
class QLabel;
class QMouseEvent;
class QWheelEvent;
class QTimer;

namespace platform {
class Desktop;
}

namespace dialogs {

class frmAbout : public QDialog {
    Q_OBJECT
  public:
    /// Loads the box: centred, topmost, Label1 emptied, the logo below the visible area, Timer1
    /// running. Wait for it with exec(); show() or open() do not block.
    /// `desktop` must outlive the box.
    explicit frmAbout(platform::Desktop& desktop, QWidget* parent = nullptr);

    QLabel* Label1;  ///< "This Program is Presented by", built up one character a tick
    QLabel* Label2;  ///< the product name
    QLabel* Label3;  ///< the version
    QLabel* Image1;  ///< the logo, at its own size with a thin border
    QTimer* Timer1;  ///< 100 ms; tests stop it and call Timer1_Timer themselves

    void Form_Load();
    void Timer1_Timer();
    void Form_KeyDown();
    void Form_MouseDown();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void BuildControls();
    void PlaceLogo();
    void CloseBox();

    platform::Desktop& desktop_;
    std::int16_t AboutTick = 0;
    QString FullCaption;
    double LogoStep = 0;  ///< twips the logo rises on each of its 30 ticks
    double LogoTop = 0;   ///< the logo's top in twips
};

}  // namespace dialogs
