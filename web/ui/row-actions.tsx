import { PencilIcon, Trash2Icon } from 'lucide-react'
import { Button } from './button'

/** A table row's "Edit <name>" and "Delete <name>" icon buttons. */
export function EditDeleteButtons({ name, onEdit, onDelete }: { name: string; onEdit: () => void; onDelete: () => void }) {
  return (
    <div className="flex justify-end gap-1">
      <Button variant="ghost" size="icon" aria-label={`Edit ${name}`} onClick={onEdit}>
        <PencilIcon />
      </Button>
      <Button variant="ghost" size="icon" aria-label={`Delete ${name}`} onClick={onDelete}>
        <Trash2Icon className="text-red-600" />
      </Button>
    </div>
  )
}
