// A scrolling frame of a grouped list of 10 rows beside one of 100,000: only the rows in sight have
// cells, so both cost the same (the long list asks every row's height once, when it loads).
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/app/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace zv;

namespace {

struct Rows final : TableViewDataSource, TableViewDelegate {
    int count = 0;
    int tableViewNumberOfRowsInSection(TableView&, int) override { return count; }
    double tableViewHeightForRowAtIndexPath(TableView&, IndexPath) override { return 60; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(Rect{}, "row");
        auto label = std::make_shared<Label>(Rect{8, 15, 280, 30});
        label->setText("Row " + std::to_string(path.row));
        cell->contentView()->subviews().empty() ? void()
                                                : cell->contentView()->subviews().back()->removeFromSuperview();
        cell->contentView()->addSubview(label);
        return cell;
    }
};

void BM_TableScrollFrame(benchmark::State& state) {
    std::ostringstream log;
    PlatformServices services;
    services.logStream = &log;
    services.bundle = ZV_DEFAULT_BUNDLE;
    services.documents = std::filesystem::temp_directory_path() / "zv-bench-docs";
    services.scale = 2;
    Application app(std::move(services));
    app.window().makeKeyAndVisible();
    auto rows = std::make_shared<Rows>();
    rows->count = static_cast<int>(state.range(0));
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 480}, TableViewStyle::Grouped);
    table->setDataSource(rows);
    table->setDelegate(rows);
    app.window().addSubview(table);
    app.present();
    // The same stretch of scrolling for both, showing the same rows: back and forth over the first
    // 100 points (further on, the short list would show its end and so draw less).
    double y = 0, step = 7;
    for (auto _ : state) {
        y += step;
        if (y > 100 || y < 0) step = -step, y += 2 * step;
        table->setContentOffset({0, y});
        benchmark::DoNotOptimize(app.present());
    }
    state.counters["cells"] = static_cast<double>(table->subviews().size());
}

}  // namespace

BENCHMARK(BM_TableScrollFrame)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
