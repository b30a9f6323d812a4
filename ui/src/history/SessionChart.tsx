import { useMemo, useRef, useState } from 'react';
import { GUIDE_LINES, PLOT, VIEW_BOX } from '../chart/chartGeometry';
import { reduceToColumns } from './sessionMaths';
import '../chart/trend-chart.css';

interface SessionChartProps {
  label: string;
  unit: string;
  times: readonly number[];
  values: readonly number[];
}

/** The shortest span a zoom reaches: a few samples across the chart. */
const MIN_SPAN_MS = 10_000;
const ZOOM_STEP = 2;
const COLUMNS = PLOT.right - PLOT.left;

interface Span {
  from: number;
  to: number;
}

/** The span kept inside the session, at least MIN_SPAN_MS wide. */
export function clampSpan(span: Span, whole: Span): Span {
  const wholeWidth = whole.to - whole.from;
  const width = Math.min(Math.max(span.to - span.from, Math.min(MIN_SPAN_MS, wholeWidth)), wholeWidth);
  const from = Math.min(Math.max(span.from, whole.from), whole.to - width);
  return { from, to: from + width };
}

/**
 * One series of a whole session in the live chart's look: zoom with the wheel or the buttons,
 * pan by dragging; only the points of the span shown are drawn, reduced to the chart's columns.
 */
export function SessionChart({ label, unit, times, values }: SessionChartProps) {
  const whole = useMemo(
    () => ({ from: times[0] ?? 0, to: Math.max(times[times.length - 1] ?? 0, (times[0] ?? 0) + 1) }),
    [times],
  );
  const [span, setSpan] = useState<Span>(whole);
  const shown = clampSpan(span, whole);
  const drag = useRef<{ x: number; span: Span } | null>(null);
  const frame = useRef<HTMLDivElement>(null);

  const path = useMemo(() => {
    const points = reduceToColumns(times, values, shown.from, shown.to, COLUMNS);
    if (points.length === 0) return { d: '', low: 0, high: 0 };
    const low = Math.min(...points.map((p) => p.v));
    const high = Math.max(...points.map((p) => p.v));
    const room = Math.max((high - low) * 0.1, 3);
    const [min, max] = [low - room, high + room];
    const x = (t: number) => PLOT.left + ((t - shown.from) / (shown.to - shown.from)) * COLUMNS;
    const y = (v: number) => PLOT.bottom - ((v - min) / (max - min)) * (PLOT.bottom - PLOT.top);
    const d = points.map((p, i) => `${i ? 'L' : 'M'} ${x(p.t).toFixed(1)} ${y(p.v).toFixed(1)}`).join(' ');
    return { d, low, high };
  }, [times, values, shown.from, shown.to]);

  const zoom = (factor: number, centreShare = 0.5) => {
    const width = (shown.to - shown.from) * factor;
    const centre = shown.from + (shown.to - shown.from) * centreShare;
    setSpan(clampSpan({ from: centre - width * centreShare, to: centre - width * centreShare + width }, whole));
  };
  const shareAt = (clientX: number) => {
    const box = frame.current?.getBoundingClientRect();
    return box && box.width > 0 ? Math.min(Math.max((clientX - box.left) / box.width, 0), 1) : 0.5;
  };

  return (
    <figure className="session-chart" aria-label={label}>
      <figcaption>
        <span>{label}</span>
        <span className="session-chart-range">
          {Math.round(path.low)}–{Math.round(path.high)} {unit}
        </span>
        <span className="session-chart-zoom">
          <button type="button" className="control-button" aria-label={`${label}放大`} onClick={() => zoom(1 / ZOOM_STEP)}>
            ＋
          </button>
          <button type="button" className="control-button" aria-label={`${label}缩小`} onClick={() => zoom(ZOOM_STEP)}>
            －
          </button>
          <button type="button" className="control-button" aria-label={`${label}显示全部`} onClick={() => setSpan(whole)}>
            全部
          </button>
        </span>
      </figcaption>
      <div
        className="trend-chart-frame session-chart-frame"
        ref={frame}
        onWheel={(event) => {
          event.preventDefault();
          zoom(event.deltaY < 0 ? 1 / ZOOM_STEP : ZOOM_STEP, shareAt(event.clientX));
        }}
        onPointerDown={(event) => {
          drag.current = { x: event.clientX, span: shown };
          event.currentTarget.setPointerCapture?.(event.pointerId);
        }}
        onPointerMove={(event) => {
          const start = drag.current;
          const width = frame.current?.getBoundingClientRect().width ?? 0;
          if (!start || width === 0) return;
          const moved = ((start.x - event.clientX) / width) * (start.span.to - start.span.from);
          setSpan(clampSpan({ from: start.span.from + moved, to: start.span.to + moved }, whole));
        }}
        onPointerUp={() => {
          drag.current = null;
        }}
      >
        <svg viewBox={`0 0 ${VIEW_BOX.width} ${VIEW_BOX.height}`} preserveAspectRatio="none" aria-hidden="true">
          {GUIDE_LINES.ys.map((y) => (
            <line key={y} className="chart-guide" x1={GUIDE_LINES.left} x2={GUIDE_LINES.right} y1={y} y2={y} />
          ))}
          <path className="trend-line" d={path.d} vectorEffect="non-scaling-stroke" />
        </svg>
      </div>
    </figure>
  );
}
