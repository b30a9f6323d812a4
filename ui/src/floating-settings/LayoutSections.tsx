import { FLOATING_TEMPLATES } from '../floating-style/floatingStyle';
import { TEMPLATE_CHOICES } from './choices';
import { OptionButton, Section, type SectionProps } from './SettingsControls';
import { isModuleShown, toggleModule, type DisplayModule } from './styleChanges';

/** A template replaces the whole style, colours included. */
export function TemplateSection({ style, form }: SectionProps) {
  return (
    <Section label="预设模板">
      <div className="fs-row" data-columns="2">
        {TEMPLATE_CHOICES.map((choice) => (
          <OptionButton
            key={choice.value}
            className="fs-preset"
            active={style.template === choice.value}
            onClick={() => form.replace(FLOATING_TEMPLATES[choice.value])}
          >
            <span className="fs-preset-name">{choice.name}</span>
            <span className="fs-preset-detail">{choice.detail}</span>
          </OptionButton>
        ))}
      </div>
    </Section>
  );
}

const MODULES: readonly { module: DisplayModule; name: string }[] = [
  { module: 'status', name: 'LIVE' },
  { module: 'heartRate', name: '心率数字' },
  { module: 'unit', name: '单位' },
  { module: 'icon', name: '图标' },
];

export function ModuleSection({ style, form }: SectionProps) {
  return (
    <Section label="显示模块">
      <div className="fs-row" data-columns="4">
        {MODULES.map(({ module, name }) => (
          <OptionButton
            key={module}
            active={isModuleShown(style, module)}
            onClick={() => form.change((current) => toggleModule(current, module))}
          >
            {name}
          </OptionButton>
        ))}
      </div>
    </Section>
  );
}
