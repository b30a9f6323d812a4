import Activity from 'lucide-react/icons/activity';
import BatteryMedium from 'lucide-react/icons/battery-medium';
import Cpu from 'lucide-react/icons/cpu';
import Factory from 'lucide-react/icons/factory';
import Info from 'lucide-react/icons/info';
import type { LucideIcon } from 'lucide-react';
import type { BatteryReading, DeviceInfo } from '../../native/records';

const text = (value: string | undefined) => (value ? value : '--');

interface MetricGridProps {
  battery: BatteryReading | null;
  deviceInfo: DeviceInfo | null;
}

export function MetricGrid({ battery, deviceInfo }: MetricGridProps) {
  const tiles: { label: string; Icon: LucideIcon; value: string }[] = [
    { label: '电量', Icon: BatteryMedium, value: battery ? `${battery.level}%` : '--' },
    { label: '传感器', Icon: Activity, value: text(deviceInfo?.sensor_location) },
    { label: '厂商', Icon: Factory, value: text(deviceInfo?.manufacturer) },
    { label: '型号', Icon: Info, value: text(deviceInfo?.model) },
    { label: '固件', Icon: Cpu, value: text(deviceInfo?.firmware) },
  ];
  return (
    <div className="metric-grid">
      {tiles.map(({ label, Icon, value }) => (
        <div className="metric-tile" key={label}>
          <span className="metric-icon" aria-hidden="true">
            <Icon />
          </span>
          <span className="metric-label">{label}</span>
          <span className="metric-value">{value}</span>
        </div>
      ))}
    </div>
  );
}
