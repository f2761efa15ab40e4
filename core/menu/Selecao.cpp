/*
 * Opens dialogs by class name through FeatureRegistry, runs them modally and brings their result
 * back to the caller. Search dialogs answer through the RetornoPesquisa globals, record forms used
 * as pickers answer through the row their dataset still holds, and windows hanging on a register's
 * row receive its key through InscricaoSelecionada. Both pickers go through abreRegistro, which
 * hands back the closed form alive so its dataset can be read before the form is destroyed.
 */
#include "core/menu/Selecao.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "framework/Error.h"
#include "framework/forms/RecordForm.h"
#include "framework/ui/Messages.h"
#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>
#include <memory>

namespace core {

bool abrePesquisa(const QString& className, QWidget* owner)
{
    // The globals outlive a search, so an earlier choice must be wiped first; otherwise a
    // cancelled dialog would leave RetornoPesquisa[0] filled and be reported as a choice.
    for (QString& valor : RetornoPesquisa) valor.clear();
    RetornoPesquisaIPTU = RetornoPesquisaTaxas = fw::Money();
    std::unique_ptr<QDialog> dialogo(FeatureRegistry::create(className, owner));
    if (!dialogo) return false;
    dialogo->exec();
    dialogo.reset();
    return !RetornoPesquisa[0].isEmpty();
}

namespace {

// The register opened modally in its browse state; an error that ends its run is shown. Null when the class is
// not a record form.
std::unique_ptr<fw::forms::RecordForm> abreRegistro(const QString& className, QWidget* owner)
{
    std::unique_ptr<QDialog> janela(FeatureRegistry::create(className, owner));
    // qobject_cast gives null for a null pointer too, so one test covers a class that was not
    // created and a dialog of another type, which janela then destroys.
    if (!qobject_cast<fw::forms::RecordForm*>(janela.get())) return nullptr;
    std::unique_ptr<fw::forms::RecordForm> registro(static_cast<fw::forms::RecordForm*>(janela.release()));
    try {
        registro->Botao_AtivaDesativaClick();
        registro->exec();
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    } catch (const std::exception& erro) {
        fw::Messages::error(QString::fromUtf8(erro.what()));
    }
    return registro;
}

// Closing the register neither posts nor cancels, so a row left being inserted still offers its new key.
bool temLinha(const fw::data::ClientDataset& origem)
{
    return origem.isActive() && (!origem.isEmpty() || origem.state() == fw::data::ClientDataset::State::Insert);
}

const QString kUsaRegistro = QStringLiteral("Deseja usar registro incluido ou selecionado ?");

}  // namespace

bool usaRegistro(const QString& className, QWidget* owner, fw::data::ClientDataset& destino,
                 const QString& campoDestino, const QString& campoOrigem)
{
    const std::unique_ptr<fw::forms::RecordForm> cadastro = abreRegistro(className, owner);
    if (!cadastro) return false;
    using State = fw::data::ClientDataset::State;
    // Tested only after the register has closed: with destino merely browsing, the register can
    // still be consulted, but no question follows.
    if (destino.state() != State::Insert && destino.state() != State::Edit) return false;
    if (!fw::Messages::ask(kUsaRegistro, fw::Button::Yes)) return false;
    const fw::data::ClientDataset& origem = *cadastro->cdsDados();
    if (!temLinha(origem)) return false;
    destino.field(campoDestino).setValue(origem.field(campoOrigem).value());
    return true;
}

std::optional<QStringList> escolheRegistro(const QString& className, QWidget* owner, const QStringList& campos)
{
    const std::unique_ptr<fw::forms::RecordForm> cadastro = abreRegistro(className, owner);
    if (!cadastro) return std::nullopt;
    if (!fw::Messages::ask(kUsaRegistro, fw::Button::Yes)) return std::nullopt;
    const fw::data::ClientDataset& origem = *cadastro->cdsDados();
    QStringList valores;
    // The list keeps the order and length of campos even without a row: two fields then give two
    // empty strings, whereas nullopt means No or no record form.
    for (const QString& campo : campos) valores << (temLinha(origem) ? origem.field(campo).asString() : QString());
    return valores;
}

bool abreFormularioDoRegistro(const QString& className, fw::forms::RecordForm& registro, const QString& campoChave)
{
    using State = fw::data::ClientDataset::State;
    const fw::data::ClientDataset& linha = *registro.cdsDados();
    if (linha.state() == State::Insert || linha.state() == State::Edit) {
        fw::Messages::inform(QStringLiteral("Atenção, primeiro conclua digitação!"));
        return false;
    }
    const QString chave = linha.isActive() && !linha.isEmpty() ? linha.field(campoChave).asString() : QString();
    if (chave.isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção, primeiro selecione ou cadastre algum Registro!"));
        return false;
    }
    // Set before the window is created, so its constructor can already read the key.
    InscricaoSelecionada = chave;
    std::unique_ptr<QDialog> janela;
    bool mostrada = false;
    try {
        janela.reset(FeatureRegistry::create(className, &registro));
        if (!janela) return false;
        if (auto* estado = janela->findChild<QAbstractButton*>(QStringLiteral("Botao_AtivaDesativa"))) estado->click();
        // Raised just before exec: an error while creating the window or pressing its switch
        // returns false, one thrown out of exec is shown and returns true.
        mostrada = true;
        janela->exec();
    } catch (const fw::Error& e) {
        janela.reset();
        fw::Messages::error(e.message());
    } catch (const std::exception& e) {
        janela.reset();
        fw::Messages::error(QString::fromUtf8(e.what()));
    }
    return mostrada;
}

bool abreJanela(const QString& className, QWidget* owner, const QVariantMap& parametros)
{
    std::unique_ptr<QDialog> janela(FeatureRegistry::create(className, owner));
    if (!janela) return false;
    try {
        // The method is looked up by name at run time and must accept a QVariantMap; on a mismatch
        // the window is destroyed unshown.
        if (!QMetaObject::invokeMethod(janela.get(), "abre", Q_ARG(QVariantMap, parametros))) return false;
        janela->exec();
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
    return true;
}

QPushButton* botaoDoRegistro(fw::forms::RecordForm& registro, const QString& nome, const QString& legenda,
                             const QString& className, const QString& campoChave)
{
    // No parent is set here, so the button belongs to the caller until a layout or widget takes
    // it.
    auto* botao = new QPushButton(legenda);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    // With registro as context the connection ends when the form is destroyed, so the captured
    // reference is not used afterwards; the strings are copied because the parameters may not
    // outlive this call.
    QObject::connect(botao, &QPushButton::clicked, &registro,
                     [&registro, className, campoChave] { abreFormularioDoRegistro(className, registro, campoChave); });
    return botao;
}

}  // namespace core
