import { useLayoutEffect, useRef, type Ref } from 'react';
import { Search } from 'lucide-react';
import { EASE, play, pulse } from '../../theme/motion';

interface ScanControlsProps {
  ref: Ref<HTMLDivElement>;
  isScanning: boolean;
  /** The connection's message, said under the well while no scan runs. */
  message: string | null;
  onStartScan: () => void;
  onStopScan: () => void;
}

/** The scan button is never disabled: starting a scan also ends an automatic reconnection. */
export function ScanControls(props: ScanControlsProps) {
  const { ref, isScanning, message, onStartScan, onStopScan } = props;
  const wellRef = useRef<HTMLSpanElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const wasScanning = useRef(isScanning);

  useLayoutEffect(() => {
    const stopped = wasScanning.current && !isScanning;
    wasScanning.current = isScanning;
    if (isScanning) {
      pulse(buttonRef.current);
      play(wellRef.current, { transform: ['scale(1)', 'scale(1.08)'] }, {
        duration: 0.7,
        ease: EASE.sineInOut,
        repeat: Infinity,
        repeatType: 'reverse',
      });
    } else if (stopped) {
      play(wellRef.current, { transform: [getComputedStyle(wellRef.current!).transform, 'scale(1)'] }, {
        duration: 0.18,
      });
    }
  }, [isScanning]);

  return (
    <div className="scan-controls" ref={ref}>
      <span className="scan-well" data-scanning={isScanning} ref={wellRef} aria-hidden="true">
        <Search className="scan-glyph" />
      </span>
      {isScanning && <p className="scan-progress">正在搜索中</p>}
      {!isScanning && message && <p className="scan-progress scan-message">{message}</p>}
      <button
        ref={buttonRef}
        type="button"
        className="control-button scan-button"
        onClick={isScanning ? onStopScan : onStartScan}
      >
        {isScanning ? '停止' : '查找附近的蓝牙设备'}
      </button>
    </div>
  );
}
