import { useRef, useState } from 'react';
import { Power } from 'lucide-react';
import { linkedDeviceName } from '../displayTexts';
import type { ConnectionStatus, DeviceSummary, HeartRateSample } from '../../native/records';
import { DisconnectConfirmation } from './DisconnectConfirmation';
import { useValueNudge } from './useValueNudge';

export const READY_MESSAGE = '准备扫描并连接手机端Vantrel。';

interface HeroReadoutProps {
  connection: ConnectionStatus;
  currentSample: HeartRateSample | undefined;
  isLive: boolean;
  selectedDevice: DeviceSummary | null;
  onDisconnect: () => void;
}

export function HeroReadout(props: HeroReadoutProps) {
  const { connection, currentSample, isLive, selectedDevice, onDisconnect } = props;
  const [confirming, setConfirming] = useState(false);
  const valueRef = useRef<HTMLSpanElement>(null);
  const bpm = currentSample?.bpm;
  useValueNudge(valueRef, bpm);

  return (
    <section className="hero-readout" data-stage="1">
      <div className="hero-meta">
        <span className="status-dot" data-live={isLive} aria-hidden="true">
          <span className="status-halo" />
        </span>
        <span className="hero-device">{linkedDeviceName(selectedDevice)}</span>
      </div>
      {/* One name with the unit, read on demand: announcing every sample would drown the user. */}
      <div className="hero-value-line" role="img" aria-label={`${bpm ?? '--'} BPM`}>
        <span className="hero-value" ref={valueRef}>
          {bpm ?? '--'}
        </span>
        <span className="hero-unit">BPM</span>
      </div>
      <p className="hero-message" role="status">{connection.message || READY_MESSAGE}</p>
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
            onDisconnect();
          }}
        />
      )}
    </section>
  );
}
