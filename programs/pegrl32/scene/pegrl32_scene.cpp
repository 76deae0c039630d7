// pegrl32_scene SCENE OUT.png: the real bar on the X server it is given
// (with openbox managing it), fake desktop ports and a fixture
// configuration in a temporary folder; it opens SCENE and writes a PNG of
// the whole screen. Test code only.

#include <QAbstractSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>

#include "launcher/bar/menu_models.h"
#include "launcher/bar/menu_placement.h"
#include "launcher/bar/tip_window.h"
#include "launcher/platform/qt_prompts.h"
#include "launcher/setup/setup_windows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/fake_icon_source.h"
#include "launcher/testkit/pe_fixture.h"
#include "launcher/testkit/wmf_fixture.h"
#include "launcher/testkit/x11_session.h"
#include "setup_scenes.h"

namespace pegrl32 {
namespace {

// Twelve small pictures of our own: a coloured tile with a letter.
void writeIcons(const QString& folder) {
  for (int i = 1; i <= 12; ++i) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((i * 30) % 360, 150, 200));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, QString(QChar(u'A' + i - 1)));
    p.end();
    image.save(folder + QStringLiteral("/icon%1.png").arg(i));
  }
}

// Picture files of the kinds the bar reads itself: a metafile drawing and
// icons of an NE library and an NE program, all made here.
QByteArray pictureFiles(const QString& folder) {
  using testkit::WmfBuilder;
  const QByteArray house = WmfBuilder(QRect(0, 0, 100, 100))
                               .window(0, 0, 100, 100)
                               .pen(0, 5, 0, Qt::black)
                               .brush(1, 0, QColor(120, 190, 240))
                               .rectangle({0, 0, 100, 70})
                               .brush(2, 0, QColor(250, 210, 40))
                               .ellipse({70, 6, 22, 22})
                               .brush(3, 0, QColor(70, 160, 60))
                               .rectangle({0, 70, 100, 30})
                               .pen(4, 0, 3, QColor(60, 40, 30))
                               .brush(5, 0, QColor(200, 60, 50))
                               .polygon({{14, 48}, {46, 18}, {78, 48}})
                               .brush(6, 0, QColor(240, 230, 200))
                               .rectangle({22, 48, 48, 36})
                               .brush(7, 0, QColor(110, 70, 40))
                               .rectangle({40, 60, 14, 24})
                               .bytes();
  testkit::writeFixture(folder + QStringLiteral("/house.wmf"), house);
  auto frames = [](QColor colour, QChar letter) {
    QList<QImage> out;
    for (int side : {16, 32}) {
      QImage image(side, side, QImage::Format_ARGB32);
      image.fill(Qt::transparent);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
      p.setPen(Qt::white);
      QFont font = p.font();
      font.setPixelSize(side / 2);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QString(letter));
      p.end();
      out << image;
    }
    return out;
  };
  testkit::writeFixture(folder + QStringLiteral("/old-icons.icl"),
                        testkit::neWithIconGroups({frames(QColor(190, 40, 160), u'N'),
                                                   frames(QColor(20, 140, 140), u'E')}));
  testkit::writeFixture(folder + QStringLiteral("/old-program.exe"),
                        testkit::neWithIconGroups({frames(QColor(230, 120, 20), u'P')}, 9));
  return "[Options]\nNum_Buttons=4\nNumberOfButtonsDisplayed=4\nLocation=1\n"
         "[Button_01]\nIcon=house.wmf,0,Metafile\n"
         "[Button_02]\nIcon=old-icons.icl,0,Icon library\n"
         "[Button_03]\nIcon=old-icons.icl,1,Icon library\n"
         "[Button_04]\nIcon=old-program.exe,0,Program\n";
}

QByteArray fixture(int location) {
  QByteArray text =
      "[Options]\nNum_Buttons=12\nNumberOfButtonsDisplayed=8\n"
      "FloatX=160\nFloatY=120\nLocation=" +
      QByteArray::number(location) + "\n";
  for (int i = 1; i <= 12; ++i) {
    text += QStringLiteral("[Button_%1]\nIcon=icon%2.png,0,Program %2\nLeft=P%2,program%2\n")
                .arg(i, 2, 10, QLatin1Char('0'))
                .arg(i)
                .toUtf8();
  }
  return text;
}

// Runs the event loop for ms milliseconds.
void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

}  // namespace
}  // namespace pegrl32

int main(int argc, char** argv) {
  using namespace pegrl32;
  if (argc != 3) {
    std::fprintf(stderr, "usage: pegrl32_scene SCENE OUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  // Without a session bus Qt may try to launch one, forking from a process
  // that already runs threads (under the sanitizers the child can hang on
  // their lock): an address that fails at once keeps a bare X server enough.
  if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pegrl32-scene-bus");
  }
  QApplication app(argc, argv);
  const QString scene = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);

  // A bar with every special icon, on the rig's clock (5 March 1997, 21:05).
  const QByteArray specialIcons =
      "[Options]\nNum_Buttons=7\nNumberOfButtonsDisplayed=7\n"
      "[Button_01]\nIcon=Date\n[Button_02]\nIcon=24 Hour Time\n[Button_03]\nIcon=12 Hour Time\n"
      "[Button_04]\nIcon=Free Memory\n[Button_05]\nIcon=Date-Time:ddd~hh:nn\n"
      "[Button_06]\nIcon=Disk Space:/\n[Button_07]\nIcon=Text:Mail~Box\n";
  const std::map<QString, int> barScenes = {
      {"bar-top", 1},  {"bar-right", 2},   {"bar-bottom", 3},
      {"bar-left", 4}, {"bar-float-h", 5}, {"bar-float-v", 6},
  };
  auto found = barScenes.find(scene);
  const bool mainMenuScene = scene == u"main-menu";
  const bool tipScene = scene == u"tip";
  const bool splashScene = scene == u"splash";
  const bool iconChooserScene = scene == u"icon-chooser";
  const std::optional<SetupScene> setupScene = findSetupScene(scene);
  const bool aboutScene = scene == u"about";
  const bool pictureFilesScene = scene == u"picture-files";
  if (found == barScenes.end() && scene != u"special-icons" && !mainMenuScene && !tipScene &&
      !splashScene && !iconChooserScene && !setupScene && !aboutScene && !pictureFilesScene) {
    std::fprintf(stderr, "pegrl32_scene: no scene %s\n", argv[1]);
    return 2;
  }

  testkit::WindowManager::start();
  int code = 0;
  {
    testkit::BarRig rig;
    rig.bar.setPictures(nullptr);  // the real image readers
    writeIcons(rig.dir.path());
    rig.figures.load = 37;
    rig.figures.free[QStringLiteral("/")] = 512ull << 20;
    rig.bar.setTips(nullptr);  // the real tip and splash window
    testkit::FakeIconSource icons;
    registerSetupWindows(rig.bar, icons);
    const QByteArray text = setupScene                 ? setupScene->fixture
                            : pictureFilesScene        ? pictureFiles(rig.dir.path())
                            : found != barScenes.end() ? fixture(found->second)
                            : mainMenuScene            ? fixture(LocationBottom)
                            : tipScene || splashScene || iconChooserScene || aboutScene
                                ? fixture(LocationTop)
                                : specialIcons;
    if (!rig.start(text)) {
      code = 1;
    } else {
      settle(1500);
      QScreen* screen = QGuiApplication::primaryScreen();
      if (setupScene) {
        setupScene->open(rig);
        settle(1000);
      }
      if (tipScene) {
        // The cursor rests on button 3: timer 2 shows its tip.
        rig.cursor = rig.bar.mapToGlobal(rig.bar.buttonCentre(3).value());
        rig.clock.advance(Bar::kTipFirstMs);
        settle(800);
      }
      if (iconChooserScene) {
        // A library of twelve icons, scrolled by two, the fourth selected.
        const QString library = QStringLiteral("/usr/share/rookstep/twelve-icons.icl");
        icons.add(library, 12);
        OpenRequest request;
        request.iconFile = library;
        rig.bar.registry().open(WindowRole::IconChooser, request);
        if (QWidget* w = rig.bar.registry().window(WindowRole::IconChooser)->widget()) {
          if (auto* scroll = w->findChild<QAbstractSlider*>(QStringLiteral("hscBrowseIcons"))) {
            scroll->setValue(2);
          }
          if (QWidget* preview = w->findChild<QWidget*>(QStringLiteral("imgPreview_1"))) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4),
                              preview->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(preview, &press);
          }
        }
        settle(800);
      }
      if (aboutScene) {
        rig.figures.total = 16ull << 30;
        rig.bar.openAbout();
        settle(800);
      }
      if (splashScene) {
        TipSplashWindow splash(rig.clock, rig.figures);
        splash.showSplash(screen);
        settle(800);
        if (!screen->grabWindow(0).save(out, "PNG")) code = 1;
      } else if (mainMenuScene) {
        // The main menu as the command button's right click opens it, shown
        // by the real prompts port; the screen is taken while it is open.
        QtPrompts prompts(&rig.bar, &rig.help);
        MenuRequest request;
        request.items = mainMenu();
        const QRect button(rig.bar.buttonCentre(0).value() - QPoint(18, 18), QSize(34, 34));
        placeMenu(request, LocationBottom, rig.bar.frameGeometry(), button, screen->geometry());
        QTimer::singleShot(1000, [&] {
          if (!screen->grabWindow(0).save(out, "PNG")) code = 1;
          if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        });
        prompts.popupMenu(request);
      } else if (!screen->grabWindow(0).save(out, "PNG")) {
        code = 1;
      }
    }
  }
  testkit::WindowManager::stop();
  return code;
}
