#pragma once
#include "bank/Baixa.h"
#include <QDialog>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStringListModel;

namespace bank {

// "Baixar Pagamentos": settles the payments of a bank's return file into every charge and instalment table.
// The menu entry sets BancoBaixa and NomeBancoBaixa, the caption and the one visible logo before it opens.
class TFrm_Baixar : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Baixar(QWidget* owner = nullptr);

    QLabel* Label1;              // "Escolha Arquivo :"
    QPushButton* Button1;        // "Procurar"
    QLabel* Arquivo;             // "Informe Arquivo", then the file's path
    QPushButton* Botao_Imprimir; // "Processar Arquivo"
    QPushButton* Botao_Fechar;
    QProgressBar* Gauge1;
    QLabel* L1;                  // payment lines
    QListView* LB_Aprocessar;
    QLabel* L2;                  // rows settled
    QListView* LB_Baixado;
    QLabel* L3;                  // payment lines not settled
    QListView* LB_NaoBaixado;
    QLabel *Imagem_001, *Imagem_004, *Imagem_104, *Imagem_237;

    void Button1Click();
    void Botao_ImprimirClick();
    // The file a run reads, as "Procurar" leaves it.
    void escolheArquivo(const QString& caminho);

    // The entries of a list, top to bottom.
    static QStringList entradas(const QListView* lista);

private:
    QString arquivoEscolhido_;
    QStringListModel *aProcessar_, *baixados_, *naoBaixados_;
};

// The counts of a run as the window shows them: mask "###,###,#00" in Brazilian digits (0 gives 00, 1234 gives 1.234).
QString formataContagem(int quantidade);

}  // namespace bank
