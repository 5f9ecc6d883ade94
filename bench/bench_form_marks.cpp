// SPDX-License-Identifier: GPL-3.0-or-later
// One pointer move while marks are drawn or moved on a 3840 x 2160 picture, through the window's
// own handlers: the view's mouse event, then the paint of what it asked to repaint, run at once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "FormBenchScreen.h"
#include "app/MainWindow.h"
#include "picture/PictureObjects.h"
#include "widgets/Application.h"

namespace {

// Counts the device pixels the view paints.
class PaintCounter : public QObject {
 public:
  double pixels = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      const QRect r = static_cast<QPaintEvent*>(e)->rect();
      pixels += double(r.width()) * r.height();
    }
    return false;
  }
};

// The window of 1600 x 1000 over the picture at 100 %, scrolled to its middle.
std::unique_ptr<TForm1> MarkingForm() {
  SetMessageBoxHook([](TMessageKind, const std::string&, const std::string&) {});
  CreatePictureObjects();
  auto form = std::make_unique<TForm1>();
  form->show();
  form->resize(1600, 1000);
  QApplication::processEvents();
  form->ShowPicture(bench_support::Picture());
  form->EnableImageCommands();
  auto& horz = form->ScrollBox1->HorzScrollBar();
  auto& vert = form->ScrollBox1->VertScrollBar();
  horz.SetPosition((horz.Range() - horz.Visible()) / 2);
  vert.SetPosition((vert.Range() - vert.Visible()) / 2);
  QApplication::processEvents();
  return form;
}

void Send(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

// Presses at from with the tool, then times each move (with its paint) to points around to.
void PointerMoves(benchmark::State& state, TTool tool, QPoint from, QPoint to,
                  const std::function<void(TForm1&)>& before = {}) {
  auto form = MarkingForm();
  if (before) before(*form);
  form->MarkEditor.SetTool(tool);
  TImage* view = form->ImageDraw;
  Send(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
  QApplication::processEvents();
  PaintCounter counter;
  view->installEventFilter(&counter);
  int i = 0;
  for (auto _ : state) {
    ++i;
    Send(view, QEvent::MouseMove, to + QPoint(i % 97, i % 61), Qt::LeftButton);
    QApplication::processEvents();
  }
  view->removeEventFilter(&counter);
  Send(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
  state.counters["painted_pixels_per_move"] = counter.pixels / double(std::max(i, 1));
  state.counters["marks"] = form->Document.Marks().Count();
}

void BM_DrawRectangle(benchmark::State& state) {
  PointerMoves(state, TTool::Rectangle, {1700, 900}, {2000, 1150});
}

void BM_DrawArrow(benchmark::State& state) {
  PointerMoves(state, TTool::Arrow, {1700, 900}, {2000, 1150});
}

// A rectangle of 400 x 300 grabbed by its left edge and moved about.
void BM_MoveMark(benchmark::State& state) {
  PointerMoves(state, TTool::Select, {1700, 1000}, {1750, 1020}, [](TForm1& form) {
    TMark mark;
    mark.Kind = TMarkKind::Rectangle;
    mark.Points = {{1700, 900}, {2100, 1200}};
    form.Document.Marks().Add(mark);
  });
}

}  // namespace

BENCHMARK(BM_DrawRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawArrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveMark)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  bench_support::UseFullHdOffscreenScreen("bench_form_marks");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
