/*
 * Builds the window for the fixed-width import and turns its state into sections to run. The
 * constructor adds the starting numbers, the check boxes and the path strip to the layout that
 * FormImportacao has already made. When sections are requested, secoes() first parses the four
 * numbers, then makes one section per checked box, giving each a callback that shows the file
 * being read. A box's place in Caixas is its section number minus one, which the constructor and
 * caixa() must both keep to.
 */
#include "imports/ImportacaoEspecial.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"
#include "imports/FonteTextoFixo.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QLabel* rotulo(const QString& texto, const char* nome, QWidget* pai)
{
    auto* label = new QLabel(texto, pai);
    label->setObjectName(QString::fromLatin1(nome));
    QFont negrito = label->font();
    negrito.setBold(true);
    label->setFont(negrito);
    return label;
}

// No validator is set, so the field accepts whatever is typed; numerosIniciais checks it later.
QLineEdit* numeroInicial(const char* nome, int padrao, QWidget* pai)
{
    auto* edit = new QLineEdit(QString::number(padrao), pai);
    edit->setObjectName(QString::fromLatin1(nome));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace

TFrm_ImportacaoEspecial::TFrm_ImportacaoEspecial(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação Lirotama - Especial")})
{
    setObjectName(QStringLiteral("Frm_ImportacaoEspecial"));
    auto* topo = new QWidget(this);
    auto* grade = new QGridLayout(topo);
    grade->setContentsMargins(0, 0, 0, 0);
    Label2 = rotulo(QStringLiteral("Código Inicial dos Contribuintes :"), "Label2", topo);
    grade->addWidget(Label2, 0, 0, 1, 4);
    // The fields open with the default values of the struct itself, so a default is changed there
    // and not here.
    const imports::NumerosIniciais padrao;
    Contribuintes_01 = numeroInicial("Contribuintes_01", padrao.imoveis, topo);
    Contribuintes_02 = numeroInicial("Contribuintes_02", padrao.tomadores, topo);
    Contribuintes_03 = numeroInicial("Contribuintes_03", padrao.prestadores, topo);
    Contribuintes_04 = numeroInicial("Contribuintes_04", padrao.tlf, topo);
    const std::array<std::pair<const char*, QString>, 4> titulos{{{"Label3", QStringLiteral("Imóveis")},
                                                                   {"Label4", QStringLiteral("Tomadores")},
                                                                   {"Label5", QStringLiteral("Prestadores")},
                                                                   {"Label6", QStringLiteral("TLF")}}};
    // Must keep the order of titulos, because the loop pairs captions and fields by index.
    const std::array<QLineEdit*, 4> edits{Contribuintes_01, Contribuintes_02, Contribuintes_03, Contribuintes_04};
    for (int i = 0; i < 4; ++i) {
        QLabel* titulo = rotulo(titulos[i].second, titulos[i].first, topo);
        titulo->setBuddy(edits[i]);
        grade->addWidget(titulo, 1, i);
        grade->addWidget(edits[i], 2, i);
    }
    // Three columns: sections 1 to 5, 6 to 10, 11 to 14.
    auto* colunas = new QGridLayout;
    for (const imports::DeclaracaoSecao& d : imports::secoesEspeciais()) {
        // Section numbers start at 1. Section 7 gives index 6, which lands in row 1 of column 1.
        const int i = static_cast<int>(d.secao) - 1;
        auto* caixa = new QCheckBox(d.rotulo, topo);
        caixa->setObjectName(d.caixa);
        Caixas[i] = caixa;
        colunas->addWidget(caixa, i % 5, i / 5);
    }
    grade->addLayout(colunas, 3, 0, 1, 4);
    Arquivo = new QLabel(QStringLiteral("Informe Arquivo"), this);
    Arquivo->setObjectName(QStringLiteral("Arquivo"));
    Arquivo->setAlignment(Qt::AlignCenter);
    Arquivo->setStyleSheet(QStringLiteral("background: teal; color: white; font-weight: bold;"));
    Arquivo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long path never widens the window
    // The cast is unchecked, so the base class must keep using a QVBoxLayout.
    auto* coluna = static_cast<QVBoxLayout*>(layout());
    coluna->insertWidget(0, topo);
    // The index is looked up after topo went in at the top, so the strip lands directly above
    // Gauge1.
    coluna->insertWidget(coluna->indexOf(Gauge1), Arquivo);
    // Works by matching text: if the base style no longer contains exactly this colour, the label
    // silently keeps its own.
    LImporta->setStyleSheet(LImporta->styleSheet().replace(QStringLiteral("color: red"), QStringLiteral("color: purple")));
    // setTabOrder places the second widget right after the first, so the chain is built from front
    // to back: numbers, boxes, password.
    setTabOrder(Contribuintes_04, Caixas[0]);
    for (int i = 1; i < 14; ++i) setTabOrder(Caixas[i - 1], Caixas[i]);
    setTabOrder(Caixas[13], Senha);
    resize(691, 382);
    Contribuintes_01->setFocus();
}

imports::NumerosIniciais TFrm_ImportacaoEspecial::numerosIniciais() const
{
    // Blanks around the number are dropped, but the rest must be a whole number that fits an int.
    // "50.000" with its separator throws, as does an empty field.
    auto le = [](QLineEdit* edit, const QString& nome) {
        bool ok = false;
        const int numero = edit->text().trimmed().toInt(&ok);
        if (!ok)
            throw fw::Error(QStringLiteral("O código inicial dos contribuintes (%1) deve ser um número inteiro: \"%2\".")
                                .arg(nome, edit->text()));
        return numero;
    };
    imports::NumerosIniciais n;
    n.imoveis = le(Contribuintes_01, QStringLiteral("Imóveis"));
    n.tomadores = le(Contribuintes_02, QStringLiteral("Tomadores"));
    n.prestadores = le(Contribuintes_03, QStringLiteral("Prestadores"));
    n.tlf = le(Contribuintes_04, QStringLiteral("TLF"));
    return n;
}

QList<imports::Secao> TFrm_ImportacaoEspecial::secoes()
{
    // Read before the boxes are looked at, so a bad number stops the run even when no checked
    // section uses it.
    const imports::NumerosIniciais iniciais = numerosIniciais();
    QList<imports::Secao> secoes;
    QStringList avisos;
    // With no box checked the list comes back empty, and the run then has nothing to read.
    for (const imports::DeclaracaoSecao& d : imports::secoesEspeciais()) {
        if (!caixa(d.secao)->isChecked()) continue;
        // The callback keeps a pointer to this form and runs when a file is read, so the form must
        // outlive the sections.
        secoes << imports::secaoTextoFixo(d.secao, core::DiretorioSistema, iniciais, avisos, [this](const QString& lido) {
            // A path wider than the strip loses its beginning, never the file's name.
            const int largura = Arquivo->contentsRect().width();
            // The strip's width means something only once the window is shown; a hidden form gets
            // the whole path.
            Arquivo->setText(Arquivo->isVisible() ? Arquivo->fontMetrics().elidedText(lido, Qt::ElideLeft, largura) : lido);
            Arquivo->setToolTip(lido);
            // Paints at once, where the update from setText would wait for the event loop.
            Arquivo->repaint();
        });
    }
    // The notices gathered while the sections were prepared are shown together in one message,
    // before the list is returned.
    if (!avisos.isEmpty()) fw::Messages::inform(avisos.join(QLatin1Char('\r')));
    return secoes;
}

FISCORA_REGISTER_WINDOW(TFrm_ImportacaoEspecial)
