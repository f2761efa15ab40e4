#pragma once
#include <QString>

class QLabel;
class QWidget;

namespace core {

// The badge of a bank the settlement reads returns for ("001", "004", "104", "237"): a label named "Imagem_" and the
// number, hidden until its bank is chosen.
QLabel* logotipoBanco(QWidget* pai, const QString& numero);

}  // namespace core
