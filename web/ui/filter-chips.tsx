// A row of round buttons choosing one filter; the chosen one is pressed.

export function FilterChips<T extends string>({
  label,
  options,
  value,
  onChange,
  text = (o) => o,
}: {
  label: string
  options: readonly T[]
  value: T
  onChange: (v: T) => void
  text?: (option: T) => string
}) {
  return (
    <div className="flex flex-wrap gap-2" role="group" aria-label={label}>
      {options.map((o) => (
        <button
          key={o}
          type="button"
          aria-pressed={value === o}
          onClick={() => onChange(o)}
          className={`rounded-full px-3 py-1 text-sm ${value === o ? 'bg-blue-600 text-white' : 'bg-muted text-foreground'}`}
        >
          {text(o)}
        </button>
      ))}
    </div>
  )
}
