import PhoneNumberInput from 'react-phone-number-input'
import flags from 'react-phone-number-input/flags'
import 'react-phone-number-input/style.css'
import { isValidPhone } from './phone'
import { cn } from './utils'

export interface PhoneInputProps {
  value: string
  /** The number in international form, or an empty text when cleared. */
  onChange: (value: string) => void
  placeholder?: string
  className?: string
  error?: boolean
}

export function PhoneInput({ value, onChange, placeholder, className, error }: PhoneInputProps) {
  const invalid = !!value && !isValidPhone(value)
  return (
    <div data-slot="phone-input" className={className}>
      <PhoneNumberInput
        international
        defaultCountry="PK"
        flags={flags}
        value={value || undefined}
        onChange={(next) => onChange(next ?? '')}
        placeholder={placeholder}
        aria-invalid={error || invalid || undefined}
        className={cn(
          'flex h-9 w-full items-center gap-2 rounded-md border border-input bg-input-background px-3 text-base text-foreground shadow-xs transition-[color,box-shadow] focus-within:border-ring focus-within:ring-[3px] focus-within:ring-ring/50 md:text-sm dark:bg-input/30',
          '[&_.PhoneInputInput]:h-full [&_.PhoneInputInput]:min-w-0 [&_.PhoneInputInput]:border-0 [&_.PhoneInputInput]:bg-transparent [&_.PhoneInputInput]:outline-none [&_.PhoneInputInput]:placeholder:text-muted-foreground',
          '[&_.PhoneInputCountrySelect]:bg-popover [&_.PhoneInputCountrySelect]:text-popover-foreground',
          (error || invalid) && 'border-destructive focus-within:border-destructive focus-within:ring-destructive/20',
        )}
      />
      {invalid && <p className="mt-1 text-xs text-red-600 dark:text-red-400">⚠️ Invalid phone format</p>}
    </div>
  )
}
