#include "core/startup/Startup.h"
#include "core/startup/Aplicacao.h"
#include "core/startup/Configuracao.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/Frm_Abertura.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/forms/RecordForm.h"
#include "framework/ui/Application.h"
#include "framework/ui/Desktop.h"
#include "framework/ui/Messages.h"
#include <QApplication>
#include <QScreen>
#include <QDialog>
#include <QThread>
#include <memory>

namespace core {
namespace {

void pausaAbertura()
{
    if (qEnvironmentVariableIntValue("FISCORA_SEM_PAUSA") == 1) return;
    QThread::msleep(3000);
}

}  // namespace

int ExecutaBlocoPrincipal(const QString& janelaPrincipal)
{
    LimpaFimDoPrograma();
    fw::forms::askBeforeReconnecting();
    InicializaConfiguracao();
    fw::Messages::setCaption(TituloSistema);
    const QString recusa = MotivoRecusaInicio();
    if (!recusa.isEmpty()) {
        fw::Messages::error(recusa);
        return 1;
    }

    // From the splash on, a signal ends the program by the ordinary way out, closing the database.
    EncerraComSinalDeTermino();
    TFrm_Abertura abertura;
    abertura.show();
    abertura.repaint();
    QCoreApplication::processEvents();
    pausaAbertura();
    QCoreApplication::processEvents();
    if (FimDoProgramaSolicitado()) return CodigoSaidaSolicitado();

    TdmPrincipal modulo;  // the one database module, dmPrincipal(), alive until the program ends
    if (!FeatureRegistry::has(janelaPrincipal)) {
        fw::Messages::inform(QStringLiteral("A janela principal do sistema não está disponível nesta versão."),
                             fw::MessageIcon::Information);
        return 1;
    }
    try {
        std::unique_ptr<QDialog> principal(FeatureRegistry::create(janelaPrincipal, nullptr));
        if (!principal) return 1;
        // Ended while being created (log-in cancelled, database unreachable, update installed).
        if (FimDoProgramaSolicitado()) return CodigoSaidaSolicitado();
        QObject::connect(principal.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
        // Without a window manager (a bare X server) the maximise request alone leaves the window small.
        if (QScreen* tela = principal->screen()) principal->setGeometry(tela->availableGeometry());
        principal->showMaximized();
        const int codigo = QApplication::exec();
        return FimDoProgramaSolicitado() ? CodigoSaidaSolicitado() : codigo;
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return 1;
    }
}

int runProgram(int argc, char** argv)
{
    ReservaSinaisDeTermino();
    fw::ui::Application app(argc, argv);
    fw::ui::prepareDesktop(app);
    return ExecutaBlocoPrincipal();
}

}  // namespace core
