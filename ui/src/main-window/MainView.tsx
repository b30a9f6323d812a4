import { useEffect, useState } from 'react';
import { HistoryView } from '../history/HistoryView';
import { LinkController } from '../link/LinkController';
import { nativeBridge } from '../native/bridge';
import { useStoreValue } from '../store/useStoreValue';
import { UpdateDialog } from '../update/UpdateDialog';
import { useUpdateChecker } from '../update/useUpdateChecker';
import { APP_VERSION } from './appVersion';
import { Toolbar } from './Toolbar';
import { Workspace, type WorkspaceView } from './Workspace';
import '../theme/palette.css';
import './main-window.css';

export function MainView() {
  const [link] = useState(() => new LinkController());
  useEffect(() => {
    // Events first, so that one sent while the native state is on its way is not missed.
    const stopFollowing = link.followNativeEvents();
    void link.startFromNativeState().then(link.connectRememberedSensor);
    return stopFollowing;
  }, [link]);
  useEffect(() => {
    // The native side may refuse; the window then keeps its configured size rules.
    nativeBridge()
      ?.window.setResizable(false)
      .catch(() => {});
  }, []);

  const { update } = useUpdateChecker(APP_VERSION);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [historyOpen, setHistoryOpen] = useState(false);
  const [updateDialogOpen, setUpdateDialogOpen] = useState(false);
  // Each update found opens the dialog once by itself; the badge reopens it.
  useEffect(() => {
    if (update) setUpdateDialogOpen(true);
  }, [update]);

  const isLive = useStoreValue(link, (snapshot) => snapshot.isLive);
  const view: WorkspaceView = settingsOpen ? 'settings' : isLive ? 'monitor' : 'connection';

  return (
    <div className={settingsOpen ? 'app-shell settings-mode' : 'app-shell'}>
      {!settingsOpen && !historyOpen && (
        <Toolbar
          update={update}
          onSettingsToggle={() => setSettingsOpen(true)}
          onHistoryOpen={() => setHistoryOpen(true)}
          onUpdateClick={() => setUpdateDialogOpen(true)}
        />
      )}
      {historyOpen ? (
        <HistoryView onBack={() => setHistoryOpen(false)} />
      ) : (
        <Workspace link={link} view={view} onCloseSettings={() => setSettingsOpen(false)} />
      )}
      <footer className="app-version">v{APP_VERSION}</footer>
      {update && updateDialogOpen && (
        <UpdateDialog update={update} onClose={() => setUpdateDialogOpen(false)} />
      )}
    </div>
  );
}
