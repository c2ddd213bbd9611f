// Qt's Graphics View on the workload of bench/aapaint.tcl, for a side-by-side
// figure: the same boxes (read from the file the Tcl driver writes), the same
// window size, anti-aliased, with the BSP index at depth 12 (Qt's best
// setting for this workload here).
//   qtview BOXFILE WIDTH HEIGHT
// Prints "name ms" lines: create, draw, moveall, moveone.
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <cstdio>
#include <vector>

namespace {

struct Box {
    double x1, y1, x2, y2;
};

// Paints the viewport now and waits until the server has done the drawing.
double Repaint(QGraphicsView &view)
{
    QElapsedTimer t;
    t.start();
    view.viewport()->repaint();
    QGuiApplication::sync();
    return t.nsecsElapsed() / 1e6;
}

// Lets Qt's own update machinery repaint what changed (the scene's change
// notice and the view's update request are posted events), then waits for the
// server.
double Settle(QApplication &app, QElapsedTimer &t)
{
    for (int i = 0; i < 4; i++) {
        app.processEvents();
    }
    QGuiApplication::sync();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qtview BOXFILE WIDTH HEIGHT\n");
        return 2;
    }
    std::vector<Box> boxes;
    if (FILE *f = std::fopen(argv[1], "r")) {
        Box b;
        while (std::fscanf(f, "%lf %lf %lf %lf", &b.x1, &b.y1, &b.x2, &b.y2) == 4) {
            boxes.push_back(b);
        }
        std::fclose(f);
    } else {
        std::perror(argv[1]);
        return 1;
    }
    int width = std::atoi(argv[2]);
    int height = std::atoi(argv[3]);

    QApplication app(argc, argv);
    QGraphicsScene scene(0, 0, width, height);
    scene.setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    scene.setBspTreeDepth(12);
    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::Antialiasing, true);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setSceneRect(0, 0, width, height);
    view.resize(width, height);
    view.show();
    app.processEvents();
    QGuiApplication::sync();

    QPen pen(Qt::blue);
    pen.setWidthF(1.0);
    QBrush brush(Qt::red);
    std::vector<QGraphicsRectItem *> items;
    items.reserve(boxes.size());
    QElapsedTimer t;
    t.start();
    for (const Box &b : boxes) {
        QGraphicsRectItem *item = scene.addRect(b.x1, b.y1, b.x2 - b.x1,
                b.y2 - b.y1, pen, brush);
        items.push_back(item);
    }
    std::printf("create %.1f\n", t.nsecsElapsed() / 1e6);
    // Qt builds its index lazily, at the first paint.
    std::printf("draw %.1f\n", Repaint(view));
    t.restart();
    for (QGraphicsRectItem *item : items) {
        item->moveBy(1, 1);
    }
    std::printf("moveall %.1f\n", Settle(app, t));
    t.restart();
    items[items.size() / 2]->moveBy(1, 1);
    std::printf("moveone %.1f\n", Settle(app, t));
    std::fflush(stdout);
    return 0;
}
