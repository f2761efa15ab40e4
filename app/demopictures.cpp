// Writes the pictures the program opens from its working folder as neutral pictures of its own, so a fresh demo
// folder opens every window without a missing-picture error. Existing files are left as they are.
#include "app/ToolArguments.h"
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

namespace {

QImage splash()
{
    QImage image(500, 500, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
    g.setColorAt(1, QColor(0x4A, 0x76, 0xA8));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("Fiscora"));
    font.setPixelSize(20);
    font.setBold(false);
    p.setFont(font);
    p.drawText(image.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter, QStringLiteral("Setor de Arrecadação"));
    return image;
}

// The empty logo: a light frame with the word "Logomarca".
QImage emptyLogo()
{
    QImage image(289, 301, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter p(&image);
    p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 2, Qt::DashLine));
    p.drawRect(image.rect().adjusted(8, 8, -9, -9));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Logomarca"));
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int exitCode = 0;
    const std::optional<QString> argument = tool::pathArgument(
        argc, argv,
        "uso: fiscora-demo-pictures PASTA\n"
        "Grava na pasta de trabalho PASTA as figuras da demonstração (tela de abertura e logomarca vazia) que faltam.",
        exitCode);
    if (!argument) return exitCode;
    int programOnly = 1;  // Qt is given the program's name alone: the arguments were read above
    QGuiApplication app(programOnly, argv);
    const QDir folder(*argument);
    if (!folder.exists()) {
        std::fprintf(stderr, "A pasta %s não existe; nada foi gravado.\n", qPrintable(*argument));
        return 1;
    }
    const std::pair<const char*, QImage> pictures[] = {{"TELA_PRINCIPAL.JPG", splash()}, {"Limpa.JPG", emptyLogo()}};
    for (const auto& [name, image] : pictures) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (QFile::exists(path)) continue;
        if (!image.save(path, "JPG", 90)) {
            std::fprintf(stderr, "Não foi possível gravar %s.\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
