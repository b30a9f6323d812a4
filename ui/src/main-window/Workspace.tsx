import { useLayoutEffect, useRef } from 'react';
import type { LinkController } from '../link/LinkController';
import { useStoreValue } from '../store/useStoreValue';
import { EASE } from '../theme/easing';
import { enter } from '../theme/motion';
import { MonitorView } from './monitor/MonitorView';
import { DevicePane } from './device-pane/DevicePane';
import { SettingsPanel } from './settings/SettingsPanel';

export type WorkspaceView = 'connection' | 'monitor' | 'settings';

const VIEW_CLASS: Record<WorkspaceView, string> = {
  connection: 'connection-only',
  monitor: 'monitor-only',
  settings: 'settings-only',
};

interface WorkspaceProps {
  link: LinkController;
  view: WorkspaceView;
  onCloseSettings: () => void;
}

/**
 * The one view of the three that the link and the settings call for. Each view reads the parts of
 * the link it shows, so that a new sample redraws only what shows it.
 */
export function Workspace({ link, view, onCloseSettings }: WorkspaceProps) {
  const isLive = useStoreValue(link, (s) => s.isLive);
  const ref = useRef<HTMLElement>(null);
  useLayoutEffect(() => {
    return enter(Array.from(ref.current?.children ?? []), {
      y: 10,
      scale: 0.992,
      duration: 0.36,
      ease: EASE.cubicOut,
    });
  }, [view, isLive]);

  return (
    <main className={`workspace ${VIEW_CLASS[view]}`} ref={ref}>
      {view === 'settings' && <LinkedSettings link={link} onBack={onCloseSettings} />}
      {view === 'monitor' && <MonitorView link={link} />}
      {view === 'connection' && <LinkedDevicePane link={link} />}
    </main>
  );
}

function LinkedSettings({ link, onBack }: { link: LinkController; onBack: () => void }) {
  return (
    <SettingsPanel
      isFloatingVisible={useStoreValue(link, (s) => s.isFloatingVisible)}
      isTrayVisible={useStoreValue(link, (s) => s.isTrayVisible)}
      hasTrayHost={useStoreValue(link, (s) => s.hasTrayHost)}
      onBack={onBack}
      onFloatingVisibleChange={link.setFloatingVisible}
      onTrayVisibleChange={link.setTrayVisible}
    />
  );
}

function LinkedDevicePane({ link }: { link: LinkController }) {
  const adapter = {
    state: useStoreValue(link.adapter, (s) => s.state),
    turningOn: useStoreValue(link.adapter, (s) => s.turningOn),
    turnOnError: useStoreValue(link.adapter, (s) => s.turnOnError),
    onTurnOn: link.adapter.turnOn,
  };
  return (
    <DevicePane
      connection={useStoreValue(link, (s) => s.connection)}
      devices={useStoreValue(link, (s) => s.devices)}
      isScanning={useStoreValue(link, (s) => s.isScanning)}
      selectedId={useStoreValue(link, (s) => s.selectedId)}
      onConnect={link.connectDevice}
      onSelectDevice={link.setSelectedId}
      onStartScan={link.startScan}
      onStopScan={link.stopScan}
      adapter={adapter}
    />
  );
}
