// A refused write as a toast: the action's own text first, the server's reason as its second line.
import { toast } from 'sonner'

export function toastRefusal(text: string, reason?: unknown): void {
  const why = typeof reason === 'string' ? reason.trim() : ''
  toast.error(text, why && why !== text ? { description: why } : undefined)
}
