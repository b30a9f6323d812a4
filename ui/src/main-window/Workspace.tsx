import { useLayoutEffect, useRef } from 'react';
import type { LinkController } from '../link/LinkController';
import { useStoreValue } from '../store/useStoreValue';
import { EASE, enter } from '../theme/motion';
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

/** The one view of the three that the link and the settings call for, wired to the link. */
export function Workspace({ link, view, onCloseSettings }: WorkspaceProps) {
  const state = useStoreValue(link, (snapshot) => snapshot);
  const ref = useRef<HTMLElement>(null);
  useLayoutEffect(() => {
    enter(Array.from(ref.current?.children ?? []), {
      y: 10,
      scale: 0.992,
      duration: 0.36,
      ease: EASE.cubicOut,
    });
  }, [view, state.isLive]);

  return (
    <main className={`workspace ${VIEW_CLASS[view]}`} ref={ref}>
      {view === 'settings' && (
        <SettingsPanel
          isFloatingVisible={state.isFloatingVisible}
          isTrayVisible={state.isTrayVisible}
          onBack={onCloseSettings}
          onFloatingVisibleChange={link.setFloatingVisible}
          onTrayVisibleChange={link.setTrayVisible}
        />
      )}
      {view === 'monitor' && (
        <MonitorView
          battery={state.battery}
          connection={state.connection}
          currentSample={state.currentSample}
          deviceInfo={state.deviceInfo}
          isFloatingVisible={state.isFloatingVisible}
          isLive={state.isLive}
          isTrayVisible={state.isTrayVisible}
          hasTrayHost={state.hasTrayHost}
          samples={state.samples}
          selectedDevice={state.selectedDevice}
          onDisconnect={link.disconnectDevice}
          onFloatingVisibleChange={link.setFloatingVisible}
          onTrayVisibleChange={link.setTrayVisible}
        />
      )}
      {view === 'connection' && (
        <DevicePane
          connection={state.connection}
          devices={state.devices}
          isScanning={state.isScanning}
          selectedId={state.selectedId}
          onConnect={link.connectDevice}
          onSelectDevice={link.setSelectedId}
          onStartScan={link.startScan}
          onStopScan={link.stopScan}
        />
      )}
    </main>
  );
}
