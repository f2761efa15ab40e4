#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"
#include <functional>

class QLabel;
class QPushButton;

namespace core {

// The organisation record: ORGAO, the body that issues every document, with its logo.
class TdmOrgao : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmOrgao(QObject* parent = nullptr);

protected:
    void defaults(fw::data::ClientDataset& row) override;  // cdsDadosAfterInsert
};

class TFrm_Orgao : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Orgao(QWidget* owner = nullptr);

    // The state text of a new row.
    static const QString EstadoPadrao;
    // Asks for the logo file (a file dialog; tests replace it). Empty when the clerk cancels.
    static std::function<QString(QWidget* owner)> escolheArquivo;

    QWidget* TabSheet1;  // "Logomarca"
    QLabel* Imagem;
    QPushButton* Botao_Inserir_Foto;
    QPushButton* Botao_WebCam;
    QPushButton* Botao_Ver_FOTO;
    // What the logo page shows (null when nothing could be shown).
    QImage imagemMostrada() const { return shown_; }

public slots:
    void TabSheet1Show();
    void Botao_Ver_FOTOClick();
    void Botao_Inserir_FotoClick();
    void Botao_WebCamClick() {}

protected:
    void afterNovo() override;

private:
    QImage shown_;
};

}  // namespace core
