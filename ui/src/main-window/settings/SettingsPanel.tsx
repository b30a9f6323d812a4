import ArrowLeft from 'lucide-react/icons/arrow-left';
import { setFloatingSettingsWindowVisible } from '../../native/commands';
import { EASE } from '../../theme/easing';
import { useEntrance } from '../../theme/useEntrance';
import { traySwitchState } from '../shared/traySwitch';
import { OutputsSection } from './OutputsSection';
import { RecordsSection } from './RecordsSection';
import { SensorMemorySection } from './SensorMemorySection';
import { SettingsRow } from './SettingsRow';
import { StartAtLoginRows } from './StartAtLoginRows';
import './settings-panel.css';

interface SettingsPanelProps {
  isFloatingVisible: boolean;
  isTrayVisible: boolean;
  hasTrayHost: boolean;
  onBack: () => void;
  onFloatingVisibleChange: (visible: boolean) => void;
  onTrayVisibleChange: (visible: boolean) => void;
}

/** The style window is a courtesy: if it cannot be shown or hidden, nothing else changes. */
const showStyleSettings = (visible: boolean) =>
  void setFloatingSettingsWindowVisible(visible).catch(() => {});

export function SettingsPanel(props: SettingsPanelProps) {
  const { isFloatingVisible, isTrayVisible } = props;
  const tray = traySwitchState(isTrayVisible, props.hasTrayHost);
  const groupRef = useEntrance<HTMLDivElement>({ y: -5, duration: 0.22, ease: EASE.standard });

  const toggleFloating = () => {
    // The style window belongs to the floating card: it goes when the card goes.
    if (isFloatingVisible) showStyleSettings(false);
    props.onFloatingVisibleChange(!isFloatingVisible);
  };

  return (
    <section className="settings-panel" aria-label="设置">
      <header className="settings-header">
        <button
          type="button"
          className="control-button back-button"
          aria-label="返回主界面"
          title="返回"
          onClick={props.onBack}
        >
          <ArrowLeft aria-hidden="true" />
        </button>
        <h1>设置</h1>
      </header>
      <div className="settings-group" ref={groupRef}>
        <SettingsRow
          id="settings-tray"
          title="菜单栏心率"
          status={tray.status}
          switchLabel="显示菜单栏心率"
          checked={tray.checked}
          disabled={tray.disabled}
          onToggle={() => props.onTrayVisibleChange(!isTrayVisible)}
        />
        <SettingsRow
          id="settings-floating"
          title="悬浮框"
          status={isFloatingVisible ? '置顶显示' : '已关闭'}
          switchLabel="显示悬浮框"
          checked={isFloatingVisible}
          onToggle={toggleFloating}
          extra={
            isFloatingVisible && (
              <button
                type="button"
                className="control-button inline-button"
                onClick={() => showStyleSettings(true)}
              >
                设置
              </button>
            )
          }
        />
        <StartAtLoginRows />
      </div>
      <SensorMemorySection />
      <OutputsSection />
      <RecordsSection />
    </section>
  );
}
