#include "core/startup/Configuracao.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/Frm_Abertura.h"
#include "core/Globals.h"
#include "core/startup/Startup.h"
#include "core/startup/dmPrincipal.h"
#include "framework/testing/MessageRecorder.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>

using namespace core;

namespace {

// Stands in for the main window: records how it was shown and closes itself once the loop runs.
class JanelaPrincipalTeste : public QDialog {
public:
    static inline bool maximizada = false;
    static inline bool criada = false;
    static inline bool moduloExistia = false;
    explicit JanelaPrincipalTeste(QWidget* dono) : QDialog(dono)
    {
        criada = true;
        moduloExistia = dmPrincipal() != nullptr;
        QTimer::singleShot(0, this, [this] {
            maximizada = isMaximized() || (windowState() & Qt::WindowMaximized);
            close();
        });
    }
};

class Inicio : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString anterior = QDir::currentPath();
    fw::testing::MessageRecorder mensagens;

    void SetUp() override
    {
        qputenv("FISCORA_SEM_PAUSA", "1");
        ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    }
    void TearDown() override { QDir::setCurrent(anterior); }
    void escreveIni(const QByteArray& conteudo)
    {
        QFile f(pasta.filePath("clientes.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
};

TEST_F(Inicio, SemClientesIniRecusaComMensagem)
{
    EXPECT_EQ(ExecutaBlocoPrincipal(QStringLiteral("JanelaInexistente")), 1);
    ASSERT_EQ(mensagens.messages().size(), 1u);
    EXPECT_EQ(mensagens.messages()[0].caption, "Fiscora - 2022");
    EXPECT_TRUE(mensagens.last().contains(QDir::toNativeSeparators(pasta.filePath("clientes.ini"))));
    EXPECT_EQ(DiretorioSistema, QDir::currentPath());
}

TEST_F(Inicio, CodigoSemConfiguracaoRecusa)
{
    escreveIni("[dados_cliente]\r\ncodigo=5\r\n");
    EXPECT_EQ(ExecutaBlocoPrincipal(QStringLiteral("JanelaInexistente")), 1);
    ASSERT_EQ(mensagens.messages().size(), 1u);
    EXPECT_TRUE(mensagens.last().contains("5"));
    EXPECT_TRUE(mensagens.last().contains("1, 8, 10"));
}

TEST_F(Inicio, SemJanelaPrincipalInformaETermina)
{
    escreveIni("[dados_cliente]\r\ncodigo=10\r\n");
    EXPECT_EQ(ExecutaBlocoPrincipal(QStringLiteral("JanelaInexistente")), 1);
    ASSERT_EQ(mensagens.messages().size(), 1u);
    EXPECT_TRUE(mensagens.last().contains("não está disponível"));
}

TEST_F(Inicio, JanelaPrincipalMaximizadaAteFechar)
{
    FeatureRegistry::add(QStringLiteral("JanelaPrincipalTeste"),
                         [](QWidget* dono) -> QDialog* { return new JanelaPrincipalTeste(dono); });
    escreveIni("[dados_cliente]\r\ncodigo=10\r\n");
    EXPECT_EQ(ExecutaBlocoPrincipal(QStringLiteral("JanelaPrincipalTeste")), 0);
    EXPECT_TRUE(JanelaPrincipalTeste::criada);
    EXPECT_TRUE(JanelaPrincipalTeste::maximizada);
    EXPECT_TRUE(JanelaPrincipalTeste::moduloExistia);
    EXPECT_EQ(dmPrincipal(), nullptr);  // freed when the program ends
    EXPECT_TRUE(mensagens.messages().empty());
}

// Stands in for the main window: opens a modal window, in which the program is told to terminate.
class JanelaPrincipalComModal : public QDialog {
public:
    static inline bool modalTerminou = false;
    explicit JanelaPrincipalComModal(QWidget* dono) : QDialog(dono)
    {
        QTimer::singleShot(0, this, [this] {
            QDialog modal(this);
            QTimer::singleShot(0, &modal, [] { ::raise(SIGTERM); });
            modal.exec();
            modalTerminou = true;
        });
    }
};

TEST_F(Inicio, SinalDeTerminoEncerraComoOFechamentoDaJanela)
{
    FeatureRegistry::add(QStringLiteral("JanelaPrincipalComModal"),
                         [](QWidget* dono) -> QDialog* { return new JanelaPrincipalComModal(dono); });
    escreveIni("[dados_cliente]\r\ncodigo=10\r\n");
    EXPECT_EQ(ExecutaBlocoPrincipal(QStringLiteral("JanelaPrincipalComModal")), 0);
    EXPECT_TRUE(JanelaPrincipalComModal::modalTerminou);
    EXPECT_EQ(dmPrincipal(), nullptr);  // the database module, and its connection, are gone
    EXPECT_TRUE(mensagens.messages().empty());
}

TEST_F(Inicio, BancoQueNaoAbreTerminaComCodigoDeErro)
{
    escreveIni("[dados_cliente]\r\ncodigo=10\r\n");  // and no database in the working folder
    EXPECT_EQ(ExecutaBlocoPrincipal(QStringLiteral("TFrm_Principal")), 1);
    EXPECT_EQ(mensagens.messages().size(), 1u);
    EXPECT_EQ(dmPrincipal(), nullptr);
}

TEST_F(Inicio, CodigoQueNaoENumeroDizQueEInvalido)
{
    escreveIni("[dados_cliente]\r\ncodigo=dez\r\n");
    EXPECT_EQ(ExecutaBlocoPrincipal(QStringLiteral("JanelaInexistente")), 1);
    ASSERT_EQ(mensagens.messages().size(), 1u);
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Atenção, código de cliente 'dez' inválido em\n"))) << mensagens.last().toStdString();
}

class Abertura : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    void SetUp() override { DiretorioSistema = pasta.path(); }
};

TEST_F(Abertura, JanelaSemBordaCentradaComImagemEmbutida)
{
    TFrm_Abertura abertura;
    EXPECT_EQ(abertura.size(), QSize(493, 370));
    EXPECT_TRUE(abertura.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(abertura.usaImagemEmbutida());
    EXPECT_FALSE(abertura.imagem().isNull());
    abertura.show();
    const QRegion mascara = abertura.mask();
    EXPECT_TRUE(mascara.contains(QPoint(250, 250)));
    EXPECT_TRUE(mascara.contains(QPoint(0, 185)));
    EXPECT_TRUE(mascara.contains(QPoint(492, 369)));
    EXPECT_FALSE(mascara.contains(QPoint(0, 0)));
    EXPECT_FALSE(mascara.contains(QPoint(2, 2)));
}

TEST_F(Abertura, UsaTelaPrincipalDaPastaDeTrabalho)
{
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(pasta.filePath("TELA_PRINCIPAL.JPG"), "JPG"));
    TFrm_Abertura abertura;
    EXPECT_FALSE(abertura.usaImagemEmbutida());
    EXPECT_EQ(abertura.imagem().size(), QSize(40, 30));
}

TEST_F(Abertura, ImagemIlegivelMantemAEmbutida)
{
    QFile f(pasta.filePath("TELA_PRINCIPAL.JPG"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um JPEG");
    f.close();
    TFrm_Abertura abertura;
    EXPECT_TRUE(abertura.usaImagemEmbutida());
    EXPECT_FALSE(abertura.imagem().isNull());
}

}  // namespace
