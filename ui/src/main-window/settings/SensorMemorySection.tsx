import { useEffect, useState } from 'react';
import { forgetSensor, getLinkPreferences, setLinkPreferences } from '../../native/commands';
import { errorText } from '../../native/errorText';
import type { LinkPreferences } from '../../native/records';
import { noteAutoConnectOfferAnswered } from '../shared/autoConnectOffer';
import { SettingsRow } from './SettingsRow';
import './sensor-memory.css';

function memoryStatus(preferences: LinkPreferences | null, failure: string | null) {
  if (failure) return failure;
  if (!preferences) return '读取中';
  const sensor = preferences.rememberedSensor;
  if (!sensor) return '尚未记住设备';
  const name = sensor.name ?? sensor.id;
  return preferences.autoConnect ? `启动时连接 ${name}` : `已记住 ${name}`;
}

/**
 * "启动时自动连接" for the remembered sensor, with "忘记此设备" beside it. The native side keeps
 * the choice; each answer it gives replaces what the row shows. Without a remembered sensor there
 * is nothing to link to, so the switch waits for the live monitor's offer.
 */
export function SensorMemorySection() {
  const [preferences, setPreferences] = useState<LinkPreferences | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const settle = async (request: () => Promise<LinkPreferences>) => {
    setBusy(true);
    try {
      setPreferences(await request());
      setFailure(null);
    } catch (refused) {
      setFailure(errorText(refused));
    } finally {
      setBusy(false);
    }
  };
  useEffect(() => void settle(getLinkPreferences), []);

  const remembered = preferences?.rememberedSensor ?? null;
  const change = (request: () => Promise<LinkPreferences>) => {
    // A choice made here answers the monitor's offer too.
    noteAutoConnectOfferAnswered();
    void settle(request);
  };

  return (
    <div className="settings-group sensor-memory">
      <SettingsRow
        id="settings-auto-connect"
        title="启动时自动连接"
        status={memoryStatus(preferences, failure)}
        failed={failure !== null}
        switchLabel="启动时自动连接"
        checked={preferences?.autoConnect ?? false}
        disabled={busy || remembered === null}
        onToggle={() => change(() => setLinkPreferences({ autoConnect: !preferences?.autoConnect }))}
        extra={
          remembered && (
            <button
              type="button"
              className="control-button inline-button"
              disabled={busy}
              onClick={() => change(forgetSensor)}
            >
              忘记此设备
            </button>
          )
        }
      />
    </div>
  );
}
