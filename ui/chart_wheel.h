// The chart wheel of the main window: paints the natal chart, the second chart inside it and the
// aspect lines from the chart state at every repaint.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/chart_state.h"
#include "core/main_inputs.h"
#include "core/main_window_state.h"
#include "ui/glyph_cache.h"

class QPainter;

namespace horalun {

// What pictures and reports add to the window's wheel; all empty draws it as the window does.
struct WheelMarks {
    bool tintSecond = false;  // the second chart's glyphs in their own colour
    QStringList legend;       // the natal and the second chart, keyed by colour at the bottom left
    QStringList title;        // a title block above the wheel (pictures only; the first line bold)
};

// One whole paint of the wheel onto a 665 × 672 canvas; reads only its arguments. A painter
// scaled to a larger device gets glyphs drawn at the device's resolution.
void paint_chart_wheel(QPainter& painter, const ChartState& state, const MainInputs& inputs,
                       const MainWindowState& window, GlyphCache& glyphs,
                       const WheelMarks& marks = {});

// Writes the wheel as a picture `width` pixels wide (the height in the wheel's proportion, and
// the title block's lines above it): SVG for a ".svg" file, PNG for ".png". False when the file
// cannot be written or its suffix is neither.
bool write_wheel_picture(const QString& path, int width, const ChartState& state,
                         const MainInputs& inputs, const MainWindowState& window,
                         GlyphCache& glyphs, const WheelMarks& marks = {});

// The main window shows the wheel slightly smaller than its drawing (641 x 648 for 665 x 672),
// so that the window with the direction bar below the wheel fits a 720-pixel screen.
inline constexpr double kOnScreenScale = 648.0 / 672.0;

inline const QString kSaveWheelCaption = QStringLiteral("Uložit obrázek horoskopu…");

class ChartWheel : public QWidget {
    Q_OBJECT
  public:
    ChartWheel(const ChartState& state, const MainInputs& inputs, const MainWindowState& window,
               GlyphCache& glyphs, QWidget* parent = nullptr);
    // The title block, legend and colours a saved picture carries; none when not set.
    std::function<WheelMarks()> pictureMarks;

    // Asks for a file and writes the wheel to it (the context menu's "Uložit obrázek
    // horoskopu…"); a file without a suffix becomes PNG.
    void saveImage();

    // The file dialog (an empty path cancels) and the error message box; tests replace them.
    std::function<QString()> chooseFile;
    std::function<void(const QString&)> showError;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const ChartState& state_;
    const MainInputs& inputs_;
    const MainWindowState& window_;
    GlyphCache& glyphs_;
};

}  // namespace horalun
