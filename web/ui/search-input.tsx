import * as React from 'react'
import { SearchIcon, XIcon } from 'lucide-react'
import { Input } from './input'
import { cn } from './utils'

export interface SearchInputProps {
  onSearch: (text: string) => void
  placeholder?: string
  /** Milliseconds after the last keystroke before onSearch runs. */
  delay?: number
  defaultValue?: string
  className?: string
  inputClassName?: string
  onKeyDown?: (event: React.KeyboardEvent<HTMLInputElement>, text: string) => void
  /** Any change of this value empties the field. */
  clearTrigger?: unknown
  /** The field's id; with skipTarget, the shell's skip link lands in it. */
  id?: string
  skipTarget?: boolean
}

export function SearchInput({
  onSearch,
  placeholder = 'Search…',
  delay = 500,
  defaultValue = '',
  className,
  inputClassName,
  onKeyDown,
  id,
  skipTarget,
  clearTrigger,
}: SearchInputProps) {
  const [value, setValue] = React.useState(defaultValue)
  const onSearchRef = React.useRef(onSearch)
  onSearchRef.current = onSearch
  // Set by the clear button, which has already reported the empty text.
  const skipNextDebounce = React.useRef(false)

  React.useEffect(() => {
    if (skipNextDebounce.current) {
      skipNextDebounce.current = false
      return
    }
    const timer = setTimeout(() => onSearchRef.current(value), delay)
    return () => clearTimeout(timer)
  }, [value, delay])

  const firstTrigger = React.useRef(true)
  React.useEffect(() => {
    if (firstTrigger.current) {
      firstTrigger.current = false
      return
    }
    setValue('')
  }, [clearTrigger])

  const clear = () => {
    skipNextDebounce.current = true
    setValue('')
    onSearchRef.current('')
  }

  return (
    <div data-slot="search-input" className={cn('relative w-full', className)}>
      <SearchIcon
        className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground"
        aria-hidden="true"
      />
      <Input
        id={id}
        data-skip-target={skipTarget ? '' : undefined}
        aria-label={placeholder}
        type="text"
        autoComplete="off"
        value={value}
        placeholder={placeholder}
        className={cn('pl-9', value && 'pr-9', inputClassName)}
        onChange={(event) => setValue(event.target.value)}
        onKeyDown={onKeyDown ? (event) => onKeyDown(event, value) : undefined}
      />
      {value && (
        <button
          type="button"
          aria-label="Clear search"
          className="absolute right-2 top-1/2 -translate-y-1/2 rounded-sm p-1 text-muted-foreground hover:text-foreground"
          onClick={clear}
        >
          <XIcon className="size-4" />
        </button>
      )}
    </div>
  )
}
