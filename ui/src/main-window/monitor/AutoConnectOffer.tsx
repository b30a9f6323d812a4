import { useState } from 'react';
import { setLinkPreferences } from '../../native/commands';
import { errorText } from '../../native/errorText';
import { useStoreValue } from '../../store/useStoreValue';
import { isAutoConnectOfferAnswered, noteAutoConnectOfferAnswered } from '../shared/autoConnectOffer';
import type { MonitorLink } from './monitorLink';

/**
 * The first time a sensor goes live, one line asks whether to link to it at every start. Either
 * answer remembers the sensor, so that the settings panel can turn linking at start on or off
 * later; the line then never comes back.
 */
export function AutoConnectOffer({ link }: { link: MonitorLink }) {
  const isLive = useStoreValue(link, (s) => s.isLive);
  const device = useStoreValue(link, (s) => s.selectedDevice);
  const [answered, setAnswered] = useState(isAutoConnectOfferAnswered);
  const [failure, setFailure] = useState<string | null>(null);
  if (answered || !isLive || !device) return null;

  const answer = async (autoConnect: boolean) => {
    try {
      await setLinkPreferences({ autoConnect, rememberedSensor: { id: device.id, name: device.name } });
      noteAutoConnectOfferAnswered();
      setAnswered(true);
    } catch (refused) {
      setFailure(errorText(refused));
    }
  };

  return (
    <p className="auto-connect-offer">
      <span>{failure ?? '下次启动时自动连接此设备？'}</span>
      <button type="button" className="control-button inline-button" onClick={() => void answer(true)}>
        自动连接
      </button>
      <button type="button" className="control-button inline-button" onClick={() => void answer(false)}>
        不用了
      </button>
    </p>
  );
}
