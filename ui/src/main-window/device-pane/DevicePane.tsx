import { useLayoutEffect, useRef } from 'react';
import type { AdapterState, ConnectionStatus, DeviceSummary } from '../../native/records';
import { EASE } from '../../theme/easing';
import { enter, staggered, startKeyframes, stopAll } from '../../theme/motion';
import { AdapterNotice } from './AdapterNotice';
import { deviceCountText } from './deviceCount';
import { DeviceRow } from './DeviceRow';
import { ScanControls } from './ScanControls';
import './device-pane.css';

interface DevicePaneProps {
  connection: ConnectionStatus;
  devices: readonly DeviceSummary[];
  isScanning: boolean;
  selectedId: string | null;
  onConnect: (device: DeviceSummary) => void;
  onSelectDevice: (deviceId: string) => void;
  onStartScan: () => void;
  onStopScan: () => void;
  /** The adapter in use; the pane says in plain words when it keeps devices from being found. */
  adapter?: {
    state: AdapterState | null;
    turningOn: boolean;
    turnOnError: string | null;
    onTurnOn: () => void;
  };
}

export function DevicePane(props: DevicePaneProps) {
  const { connection, devices, isScanning, selectedId } = props;
  const hasResults = devices.length > 0;
  const isConnecting = connection.state === 'Connecting';
  const count = deviceCountText(isScanning, devices.length);
  const deviceIds = devices.map((device) => device.id).join('\n');

  const headerRef = useRef<HTMLElement>(null);
  const cardRef = useRef<HTMLDivElement>(null);
  const rowsRef = useRef<HTMLDivElement>(null);
  const controlsRef = useRef<HTMLDivElement>(null);
  const cardHeight = useRef<number | null>(null);

  useLayoutEffect(() => {
    return enter([headerRef.current, cardRef.current].filter((element) => element !== null), {
      y: 8,
      duration: 0.32,
      ease: EASE.cubicOut,
      delay: staggered(0.06),
    });
  }, []);

  useLayoutEffect(() => {
    if (!hasResults) {
      return startKeyframes(controlsRef.current, { transform: ['scale(0.985)', 'scale(1)'] }, {
        duration: 0.28,
        ease: EASE.cubicOut,
      });
    }
    const rows = rowsRef.current?.querySelectorAll('.device-row-content') ?? [];
    return enter(Array.from(rows), {
      y: -6,
      duration: 0.24,
      ease: EASE.cubicOut,
      delay: staggered(0.035),
    });
  }, [deviceIds]);

  // The card eases between its empty and its listing shape instead of jumping.
  useLayoutEffect(() => {
    const card = cardRef.current;
    if (!card || cardHeight.current === null) return;
    const reshape = startKeyframes(card, {
      height: [`${cardHeight.current}px`, `${card.offsetHeight}px`],
    }, { duration: 0.26, ease: EASE.standard });
    if (!hasResults) return reshape;
    return stopAll(
      reshape,
      enter(rowsRef.current, { y: -8, duration: 0.26, ease: EASE.standard }),
      enter(controlsRef.current, { y: -10, duration: 0.26, ease: EASE.standard }),
    );
  }, [hasResults]);
  useLayoutEffect(() => {
    cardHeight.current = cardRef.current?.offsetHeight ?? null;
  });

  return (
    <section className="device-pane" aria-label="设备列表">
      <header className="device-pane-header" ref={headerRef}>
        <h2>设备列表</h2>
        {count && <span className="device-count">{count}</span>}
      </header>
      <div aria-live="polite">
        <div className={hasResults ? 'scan-card has-results' : 'scan-card'} ref={cardRef}>
          {props.adapter && <AdapterNotice {...props.adapter} />}
          {hasResults && (
            <div className="device-rows" role="list" ref={rowsRef}>
              {devices.map((device, index) => (
                <DeviceRow
                  key={device.id}
                  device={device}
                  index={index}
                  isSelected={device.id === selectedId}
                  busyText={
                    isConnecting && connection.device_id === device.id
                      ? connection.message || '连接中'
                      : null
                  }
                  connectDisabled={isConnecting}
                  onConnect={props.onConnect}
                  onSelect={props.onSelectDevice}
                />
              ))}
            </div>
          )}
          <ScanControls
            ref={controlsRef}
            isScanning={isScanning}
            message={connection.message}
            onStartScan={props.onStartScan}
            onStopScan={props.onStopScan}
          />
        </div>
      </div>
    </section>
  );
}
