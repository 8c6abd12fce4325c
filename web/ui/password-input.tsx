import * as React from 'react'
import { EyeIcon, EyeOffIcon } from 'lucide-react'
import { Input } from './input'
import { cn } from './utils'

/** An Input whose text can be shown with the eye button at its right. */
export const PasswordInput = React.forwardRef<HTMLInputElement, React.InputHTMLAttributes<HTMLInputElement>>(
  ({ className, ...props }, ref) => {
    const [visible, setVisible] = React.useState(false)
    return (
      <div data-slot="password-input" className="relative w-full">
        <Input ref={ref} {...props} type={visible ? 'text' : 'password'} className={cn('pr-10', className)} />
        <button
          type="button"
          tabIndex={-1}
          aria-label={visible ? 'Hide password' : 'Show password'}
          className="absolute right-2 top-1/2 -translate-y-1/2 rounded-sm p-1 text-muted-foreground hover:text-foreground"
          onClick={() => setVisible((v) => !v)}
        >
          {visible ? <EyeOffIcon className="size-4" /> : <EyeIcon className="size-4" />}
        </button>
      </div>
    )
  },
)
PasswordInput.displayName = 'PasswordInput'
