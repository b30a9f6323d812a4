import { memo, useMemo, useRef, useState, type PointerEvent } from 'react';
import type { HeartRateSample } from '../native/records';
import { GUIDE_LINES, HOVER_LINE, VIEW_BOX, chartPoints, linePath } from './chartGeometry';
import { clampToPoints, nearestIndex, pointOnLineAtX } from './hoverSearch';
import { useEasedRange } from './useEasedRange';
import { LINE_PATH_LENGTH } from './lineAnimation';
import { useLineAnimation } from './useLineAnimation';
import './trend-chart.css';

interface Hover {
  index: number;
  /** Tooltip centre in CSS pixels from the frame's left edge. */
  tooltipX: number;
  /** Marker on the line, in view-box units. */
  x: number;
  y: number;
}

const timeOfDay = new Intl.DateTimeFormat(undefined, {
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
});

export function TrendChart({ samples }: { samples: readonly HeartRateSample[] }) {
  const range = useEasedRange(samples);
  const points = useMemo(() => chartPoints(samples, range), [samples, range]);
  const path = useMemo(() => linePath(points), [points]);
  const [hover, setHover] = useState<Hover | null>(null);
  const svgRef = useRef<SVGSVGElement>(null);
  const lineRef = useRef<SVGPathElement>(null);
  useLineAnimation(lineRef, path, samples.length);

  const pointAt = (event: PointerEvent) => {
    const svg = svgRef.current;
    const line = lineRef.current;
    if (points.length === 0 || !svg || !line) return;
    const toScreen = svg.getScreenCTM();
    if (!toScreen) return;
    const pointer = new DOMPoint(event.clientX, event.clientY).matrixTransform(toScreen.inverse());
    const x = clampToPoints(points, pointer.x);
    const onLine = pointOnLineAtX(line, x);
    const screen = new DOMPoint(onLine.x, onLine.y).matrixTransform(toScreen);
    const frameLeft = svg.parentElement?.getBoundingClientRect().left ?? 0;
    setHover({ index: nearestIndex(points, x), tooltipX: screen.x - frameLeft, ...onLine });
  };

  const hovered = hover ? samples[hover.index] : undefined;

  return (
    <div className="trend-chart">
      <div
        className="trend-chart-frame"
        onPointerMove={pointAt}
        onPointerLeave={() => setHover(null)}
      >
        <svg
          ref={svgRef}
          viewBox={`0 0 ${VIEW_BOX.width} ${VIEW_BOX.height}`}
          role="img"
          aria-label="最近 60 秒心率趋势"
        >
          <GuideLines />
          <path ref={lineRef} className="trend-line" d={path} pathLength={LINE_PATH_LENGTH} />
          {hover && hovered && (
            <g className="chart-hover">
              <line
                className="chart-hover-line"
                x1={hover.x}
                x2={hover.x}
                y1={HOVER_LINE.top}
                y2={HOVER_LINE.bottom}
              />
              <circle className="chart-hover-dot" cx={hover.x} cy={hover.y} r={3.2} />
            </g>
          )}
        </svg>
      </div>
      {hover && hovered && (
        <div className="chart-tooltip" style={{ left: hover.tooltipX }}>
          <span className="chart-tooltip-value">{hovered.bpm} BPM</span>
          <span className="chart-tooltip-time">{timeOfDay.format(hovered.timestamp_ms)}</span>
        </div>
      )}
    </div>
  );
}

/** The fixed guide lines, drawn once: a new sample leaves them as they are. */
const GuideLines = memo(function GuideLines() {
  return (
    <>
      {GUIDE_LINES.ys.map((y) => (
        <line
          key={y}
          className="chart-guide"
          x1={GUIDE_LINES.left}
          x2={GUIDE_LINES.right}
          y1={y}
          y2={y}
        />
      ))}
    </>
  );
});
