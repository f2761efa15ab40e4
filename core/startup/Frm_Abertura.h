#pragma once
#include <QWidget>

class QLabel;

namespace core {

// Splash window shown while the program starts: a borderless 493 × 370 picture, cut to an ellipse.
// It is never closed by the program; the maximised main window covers it until the end.
class TFrm_Abertura : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Abertura(QWidget* parent = nullptr);

    // The picture shown: TELA_PRINCIPAL.JPG of the working folder when it loads, else the built-in one.
    QPixmap imagem() const;
    bool usaImagemEmbutida() const { return imagemEmbutida_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Image1;
    bool imagemEmbutida_ = true;
};

}  // namespace core
