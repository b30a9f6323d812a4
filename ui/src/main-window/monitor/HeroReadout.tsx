import { useRef, useState } from 'react';
import Power from 'lucide-react/icons/power';
import { useStoreValue } from '../../store/useStoreValue';
import { linkedDeviceName } from '../shared/displayTexts';
import { DisconnectConfirmation } from './DisconnectConfirmation';
import { HeroValue } from './HeroValue';
import type { MonitorLink } from './monitorLink';
import { useBreathing } from './useBreathing';

export const READY_MESSAGE = '准备扫描并连接手机端Vantrel。';

export function HeroReadout({ link }: { link: MonitorLink }) {
  const message = useStoreValue(link, (s) => s.connection.message);
  const isLive = useStoreValue(link, (s) => s.isLive);
  const selectedDevice = useStoreValue(link, (s) => s.selectedDevice);
  const [confirming, setConfirming] = useState(false);
  const dotRef = useRef<HTMLSpanElement>(null);
  const haloRef = useRef<HTMLSpanElement>(null);
  useBreathing(dotRef, haloRef, isLive);

  return (
    <section className="hero-readout">
      <div className="hero-meta">
        <span className="status-dot" data-live={isLive} aria-hidden="true" ref={dotRef}>
          <span className="status-halo" ref={haloRef} />
        </span>
        <span className="hero-device">{linkedDeviceName(selectedDevice)}</span>
      </div>
      <HeroValue link={link} />
      <p className="hero-message" role="status">{message || READY_MESSAGE}</p>
      <button
        type="button"
        className="control-button disconnect-button"
        title="断开连接"
        disabled={!isLive}
        onClick={() => setConfirming(true)}
      >
        <Power aria-hidden="true" />
        断开
      </button>
      {confirming && (
        <DisconnectConfirmation
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            link.disconnectDevice();
          }}
        />
      )}
    </section>
  );
}
