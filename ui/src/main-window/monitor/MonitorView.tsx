import { useLayoutEffect, useRef } from 'react';
import { TrendChart } from '../../chart/TrendChart';
import { useStoreValue } from '../../store/useStoreValue';
import { EASE } from '../../theme/easing';
import { enter, staggered, startKeyframes, stopAll, type Keyframes, type Timing } from '../../theme/motion';
import { AutoConnectOffer } from './AutoConnectOffer';
import { ChartHeader } from './ChartHeader';
import { DisplaySwitches } from './DisplaySwitches';
import { HeroReadout } from './HeroReadout';
import { MetricGrid } from './MetricGrid';
import type { MonitorLink } from './monitorLink';
import './monitor.css';

// The staged entrance: the readout first, then the strip, header and chart, then the tiles, each
// stage starting a little before the previous one ends.
const HERO_SECONDS = 0.34;
const STAGE_TWO_START = HERO_SECONDS - 0.16;
const STAGE_TWO_GAP = 0.055;
const STAGE_TWO_SECONDS = 0.34;
const STAGE_THREE_START = STAGE_TWO_START + 2 * STAGE_TWO_GAP + STAGE_TWO_SECONDS - 0.12;

// Besides, the cards settle from just above as they appear. They move by `translate`, which adds
// to the entrance's transform, and the cards that fade do so inside the block that enters, so
// neither motion overwrites the other. A tile appears with its entrance.
const SETTLE_SECONDS = 0.22;
const TILE_SETTLE_GAP = 0.028;
const settle = (cards: Element[], y: number, keyframes: Keyframes, delay?: Timing['delay']) =>
  startKeyframes(cards, { translate: [`0px ${y}px`, '0px 0px'], ...keyframes }, {
    duration: SETTLE_SECONDS,
    ease: EASE.standard,
    delay,
  });

/**
 * Nothing here follows the link itself: each block reads the parts it shows, so that a new sample
 * redraws only the value, the time label and the chart.
 */
export function MonitorView({ link }: { link: MonitorLink }) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const monitor = ref.current;
    if (!monitor) return;
    const stage = (selector: string) => Array.from(monitor.querySelectorAll(selector));
    return stopAll(
      enter(stage('[data-stage="1"]'), {
        y: 10,
        scale: 0.992,
        duration: HERO_SECONDS,
        ease: EASE.cubicOut,
      }),
      enter(stage('[data-stage="2"]'), {
        y: 8,
        duration: STAGE_TWO_SECONDS,
        ease: EASE.cubicOut,
        delay: staggered(STAGE_TWO_GAP, STAGE_TWO_START),
      }),
      enter(stage('.metric-tile'), {
        y: 6,
        duration: 0.26,
        ease: EASE.cubicOut,
        delay: staggered(0.04, STAGE_THREE_START),
      }),
      settle(stage('.hero-readout, .display-switches, .trend-chart-frame'), -5, { opacity: [0, 1] }),
      settle(stage('.metric-tile'), -4, {}, staggered(TILE_SETTLE_GAP, STAGE_THREE_START)),
    );
  }, []);

  return (
    <div className="monitor" ref={ref}>
      <div data-stage="1">
        <HeroReadout link={link} />
        <AutoConnectOffer link={link} />
      </div>
      <div data-stage="2">
        <LinkedDisplaySwitches link={link} />
      </div>
      <ChartHeader link={link} />
      <div data-stage="2">
        <LinkedTrendChart link={link} />
      </div>
      <LinkedMetricGrid link={link} />
    </div>
  );
}

function LinkedDisplaySwitches({ link }: { link: MonitorLink }) {
  return (
    <DisplaySwitches
      isFloatingVisible={useStoreValue(link, (s) => s.isFloatingVisible)}
      isTrayVisible={useStoreValue(link, (s) => s.isTrayVisible)}
      hasTrayHost={useStoreValue(link, (s) => s.hasTrayHost)}
      onFloatingVisibleChange={link.setFloatingVisible}
      onTrayVisibleChange={link.setTrayVisible}
    />
  );
}

function LinkedTrendChart({ link }: { link: MonitorLink }) {
  return <TrendChart samples={useStoreValue(link, (s) => s.samples)} />;
}

function LinkedMetricGrid({ link }: { link: MonitorLink }) {
  return (
    <MetricGrid
      battery={useStoreValue(link, (s) => s.battery)}
      deviceInfo={useStoreValue(link, (s) => s.deviceInfo)}
    />
  );
}
