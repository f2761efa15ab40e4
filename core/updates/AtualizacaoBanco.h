#pragma once
#include "schema/UpdateLists.h"
#include <QDialog>

class QProgressBar;
class QPushButton;

namespace core {

// A schema update window: one statement list run on dmPrincipal's KDConnection, a gauge, a run button and a
// close button. The five windows differ only in the settings they declare.
class SchemaUpdateForm : public QDialog {
    Q_OBJECT
public:
    struct Settings {
        QString list;           // statement list (schema::updateList)
        QString caption;
        QString runName, runCaption;
        QString closeName, closeCaption;
        bool blue = false;              // blue gauge on a sky-blue window; else a red gauge
        bool reopenConnection = false;  // procedures are dropped: run on a connection opened after the click
        bool closeWhileRunning = true;  // close button stays enabled during the run
    };

    SchemaUpdateForm(const Settings& settings, QWidget* owner);

    QProgressBar* Gauge1;
    QPushButton* botaoAtualiza;  // FBAtualiza or Botao_Atualiza
    QPushButton* botaoFechar;    // FBSair or Botao_Fechar

    // Runs the list (the run button): each statement by itself, failures not stopping the rest; afterwards,
    // when something failed for another reason than being already applied, says the update was not wholly
    // applied and lists the statements with the database's messages.
    void atualiza();
    const schema::UpdateResult& resultado() const { return resultado_; }

private:
    Settings settings_;
    schema::UpdateResult resultado_;
};

class TFrm_AtualizarBanco : public SchemaUpdateForm {
    Q_OBJECT
public:
    explicit TFrm_AtualizarBanco(QWidget* owner = nullptr);
};

class TFrm_AtualizarBancoII : public SchemaUpdateForm {
    Q_OBJECT
public:
    explicit TFrm_AtualizarBancoII(QWidget* owner = nullptr);
};

class TFrm_AtualizarBancoIII : public SchemaUpdateForm {
    Q_OBJECT
public:
    explicit TFrm_AtualizarBancoIII(QWidget* owner = nullptr);
};

class TFrm_IndicesNovos : public SchemaUpdateForm {
    Q_OBJECT
public:
    explicit TFrm_IndicesNovos(QWidget* owner = nullptr);
};

class TFrm_SPNovas : public SchemaUpdateForm {
    Q_OBJECT
public:
    explicit TFrm_SPNovas(QWidget* owner = nullptr);
};

}  // namespace core
