import { useLayoutEffect, useRef } from 'react';
import { TrendChart } from '../../chart/TrendChart';
import type {
  BatteryReading,
  ConnectionStatus,
  DeviceInfo,
  DeviceSummary,
  HeartRateSample,
} from '../../native/records';
import { EASE, enter, staggered } from '../../theme/motion';
import { ChartHeader } from './ChartHeader';
import { DisplaySwitches } from './DisplaySwitches';
import { HeroReadout } from './HeroReadout';
import { MetricGrid } from './MetricGrid';
import './monitor.css';

export interface MonitorViewProps {
  battery: BatteryReading | null;
  connection: ConnectionStatus;
  currentSample: HeartRateSample | undefined;
  deviceInfo: DeviceInfo | null;
  isFloatingVisible: boolean;
  isLive: boolean;
  isTrayVisible: boolean;
  hasTrayHost: boolean;
  samples: readonly HeartRateSample[];
  selectedDevice: DeviceSummary | null;
  onDisconnect: () => void;
  onFloatingVisibleChange: (visible: boolean) => void;
  onTrayVisibleChange: (visible: boolean) => void;
}

// The staged entrance: the readout first, then the strip, header and chart, then the tiles, each
// stage starting a little before the previous one ends.
const HERO_SECONDS = 0.34;
const STAGE_TWO_START = HERO_SECONDS - 0.16;
const STAGE_TWO_GAP = 0.055;
const STAGE_TWO_SECONDS = 0.34;
const STAGE_THREE_START = STAGE_TWO_START + 2 * STAGE_TWO_GAP + STAGE_TWO_SECONDS - 0.12;

export function MonitorView(props: MonitorViewProps) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const monitor = ref.current;
    if (!monitor) return;
    const stage = (selector: string) => Array.from(monitor.querySelectorAll(selector));
    enter(stage('[data-stage="1"]'), {
      y: 10,
      scale: 0.992,
      duration: HERO_SECONDS,
      ease: EASE.cubicOut,
    });
    enter(stage('[data-stage="2"]'), {
      y: 8,
      duration: STAGE_TWO_SECONDS,
      ease: EASE.cubicOut,
      delay: staggered(STAGE_TWO_GAP, STAGE_TWO_START),
    });
    enter(stage('.metric-tile'), {
      y: 6,
      duration: 0.26,
      ease: EASE.cubicOut,
      delay: staggered(0.04, STAGE_THREE_START),
    });
  }, []);

  return (
    <div className="monitor" ref={ref}>
      <HeroReadout
        connection={props.connection}
        currentSample={props.currentSample}
        isLive={props.isLive}
        selectedDevice={props.selectedDevice}
        onDisconnect={props.onDisconnect}
      />
      <DisplaySwitches
        isFloatingVisible={props.isFloatingVisible}
        isTrayVisible={props.isTrayVisible}
        hasTrayHost={props.hasTrayHost}
        onFloatingVisibleChange={props.onFloatingVisibleChange}
        onTrayVisibleChange={props.onTrayVisibleChange}
      />
      <ChartHeader currentSample={props.currentSample} />
      <div data-stage="2">
        <TrendChart samples={props.samples} />
      </div>
      <MetricGrid battery={props.battery} deviceInfo={props.deviceInfo} />
    </div>
  );
}
