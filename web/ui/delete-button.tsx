import { Trash2Icon } from 'lucide-react'
import { Button } from './button'

/** A red bin icon button named "Delete <name>". */
export function DeleteButton({ name, onClick }: { name: string; onClick: () => void }) {
  return (
    <Button variant="ghost" size="icon" aria-label={`Delete ${name}`} onClick={onClick}>
      <Trash2Icon className="text-red-600" />
    </Button>
  )
}
